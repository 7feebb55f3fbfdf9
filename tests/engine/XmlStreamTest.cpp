// The streamed tokenizer reports the same markup and text however the part is cut into chunks:
// tags, text, comments and CDATA cut anywhere, markup longer than a chunk, and elements skipped.
#include "engine/reader/XmlStream.h"

#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace plotvane::engine::reader;

namespace {

// Records every event as a line; skips the content of <row r="2"> as a worksheet reader skips
// the rows it does not want.
class Recorder : public XmlStream::Handler
{
public:
    void start(std::string_view name, std::string_view tag, bool selfClosing) override
    {
        events.push_back("start " + std::string(name) + " " + std::string(tag) + (selfClosing ? " /" : ""));
        if (tag == "<row r=\"2\">")
            stream.skipToEndOf("row");
    }
    void end(std::string_view name, std::string_view tag) override
    {
        events.push_back("end " + std::string(name) + " " + std::string(tag));
    }
    void text(std::string_view raw, bool cdata) override
    {
        events.push_back((cdata ? "cdata " : "text ") + std::string(raw));
    }
    void other(std::string_view markup) override { events.push_back("other " + std::string(markup)); }

    XmlStream stream{this};
    std::vector<std::string> events;
};

std::string document()
{
    return "<?xml version=\"1.0\"?>\n<x:worksheet xmlns:x=\"urn:a\"><!-- a comment with <tags> -->"
           "<x:sheetData><row r=\"1\"><c r=\"A1\" s=\"3\"><v>1.5</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>a &amp; "
           "b</t></is></c></row>"
           "<row r=\"2\"><c r=\"A2\"><v>skipped</v></c><c><v>2</v></c></row>"
           "<row r=\"3\" ht=\""
           + std::string(5000, '7')
           + "\"><c r=\"A3\"><v><![CDATA[<raw>]]></v></c></row>"
             "<row r=\"4\"><c><f>"
           + std::string(5000, 'x')
           + "</f></c><c/></row></x:sheetData>"
             "<drawing r:id=\"rId1\"/></x:worksheet>";
}

std::vector<std::string> eventsInChunks(const std::string& doc, std::size_t chunk, const char* leaves = "")
{
    Recorder recorder;
    recorder.stream.reportLeaves(leaves);
    QString error;
    for (std::size_t at = 0; at < doc.size(); at += chunk)
        EXPECT_TRUE(recorder.stream.feed(doc.data() + at, std::min(chunk, doc.size() - at), &error))
            << error.toStdString();
    return recorder.events;
}

TEST(XmlStreamTest, reportsTheSameEventsHoweverThePartIsCut)
{
    const std::string doc = document();
    const std::vector<std::string> whole = eventsInChunks(doc, doc.size());
    ASSERT_EQ(whole.front(), "other <?xml version=\"1.0\"?>");
    ASSERT_NE(std::find(whole.begin(), whole.end(), "text a &amp; b"), whole.end());
    ASSERT_NE(std::find(whole.begin(), whole.end(), "cdata <raw>"), whole.end());
    ASSERT_EQ(std::find(whole.begin(), whole.end(), "text skipped"), whole.end()) << "row 2 is skipped";
    ASSERT_EQ(whole.back(), "end worksheet </x:worksheet>");
    for (const std::size_t chunk : {1, 2, 3, 5, 7, 13, 64, 255, 256, 257, 1000, 4095, 4096, 4097, 6000}) {
        EXPECT_EQ(eventsInChunks(doc, chunk), whole) << "in chunks of " << chunk << " bytes";
        // Leaves reported whole stand for the same events, in whatever chunk their end falls.
        EXPECT_EQ(eventsInChunks(doc, chunk, "v"), whole) << "leaves, in chunks of " << chunk << " bytes";
    }
}

// Records the leaves it is given whole.
class LeafRecorder : public Recorder
{
public:
    void leaf(std::string_view name, std::string_view tag, std::string_view raw, std::string_view endTag) override
    {
        events.push_back("leaf " + std::string(name) + " " + std::string(tag) + std::string(raw) + std::string(endTag));
    }
};

TEST(XmlStreamTest, reportsElementsOfTextAloneAsLeaves)
{
    LeafRecorder recorder;
    recorder.stream.reportLeaves("v");
    const std::string doc = "<c><x:v a=\"1\">1 &lt; 2</x:v><v></v><v><![CDATA[3]]></v><v>4<!-- -->5</v><t>6</t></c>";
    QString error;
    ASSERT_TRUE(recorder.stream.feed(doc.data(), doc.size(), &error));
    const std::vector<std::string> expected = {"start c <c>", "leaf v <x:v a=\"1\">1 &lt; 2</x:v>", "leaf v <v></v>",
                                               // Content other than text is read tag by tag.
                                               "start v <v>", "cdata 3", "end v </v>", "start v <v>", "text 4",
                                               "other <!-- -->", "text 5", "end v </v>", "start t <t>", "text 6",
                                               "end t </t>", "end c </c>"};
    EXPECT_EQ(recorder.events, expected);
}

TEST(XmlStreamTest, markupThatNeverEndsIsAnError)
{
    Recorder recorder;
    const std::string open = "<row r=\"1\" ht=\"";
    const std::string digits(1 << 20, '1');
    QString error;
    bool ok = recorder.stream.feed(open.data(), open.size(), &error);
    for (int i = 0; ok && i < 17; ++i)
        ok = recorder.stream.feed(digits.data(), digits.size(), &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.toStdString(), "has markup that never ends");
}

TEST(XmlStreamTest, readsNumbersAsTheCParserDoes)
{
    // Whole numbers take a short path; every answer must be the C parser's to the bit.
    for (const char* text : {"0", "-0", "007", "-42", "+7", " 3", "123456789012345", "-999999999999999",
                             "1234567890123456", "9007199254740993", "123456789012345678901234", "1.5", "1e3",
                             "-2.5E-3", "12abc", "1e400", "-1e400", "1e-400"}) {
        const double expected = std::strtod(text, nullptr);
        const double read = leadingNumber(text, -1);
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << ": " << read << " against " << expected;
    }
    for (const char* text : {"", "-", "abc", "--1", "+-1"})
        EXPECT_EQ(leadingNumber(text, -1), -1) << text;
}

} // namespace
