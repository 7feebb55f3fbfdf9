#include "app/Program.h"

int main(int argc, char** argv)
{
    return plotvane::app::runProgram(argc, argv);
}
