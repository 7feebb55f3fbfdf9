// plotvane-host: one private chart engine instance, serving the spreadsheet object model to the
// program that started it over standard input and output (see HostProtocol.h).
#include "host/HostMain.h"

int main(int argc, char** argv)
{
    return plotvane::host::runHost(argc, argv);
}
