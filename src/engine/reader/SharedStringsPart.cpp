#include "engine/reader/SharedStringsPart.h"

#include "engine/package/ZipPackage.h"
#include "engine/reader/XmlStream.h"

#include <algorithm>
#include <string>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader {

using namespace plotvane::engine::package;

namespace {

// <sst><si>: either <t> or rich runs <r><t>; phonetic runs <rPh> are not part of the text.
class StringsHandler : public XmlStream::Handler
{
public:
    StringsHandler(const std::vector<int>& wanted, QHash<int, QString>* strings)
        : m_wanted(wanted)
        , m_strings(strings)
    {}

    bool feed(const char* data, std::size_t size, QString* error) { return m_stream.feed(data, size, error); }
    // Whether every item wanted has been read.
    bool done() const { return m_wanted.empty() || (m_index > m_wanted.back() && !m_inItem); }

    void start(std::string_view name, std::string_view, bool selfClosing) override
    {
        if (name == "si") {
            ++m_index;
            m_inItem = std::binary_search(m_wanted.begin(), m_wanted.end(), m_index);
            m_text.clear();
            if (m_inItem && selfClosing)
                finishItem();
        } else if (m_inItem && !selfClosing) {
            if (name == "rPh")
                m_inPhonetic = true;
            else if (name == "t" && !m_inPhonetic)
                m_inText = true;
        }
    }

    void end(std::string_view name, std::string_view) override
    {
        if (!m_inItem)
            return;
        if (name == "si")
            finishItem();
        else if (name == "rPh")
            m_inPhonetic = false;
        else if (name == "t")
            m_inText = false;
    }

    void text(std::string_view raw, bool cdata) override
    {
        if (!m_inText)
            return;
        if (cdata)
            m_text.append(raw);
        else
            appendDecoded(m_text, raw);
    }

private:
    void finishItem()
    {
        m_strings->insert(m_index, stringText(m_text));
        m_inItem = m_inText = m_inPhonetic = false;
    }

    const std::vector<int>& m_wanted;
    QHash<int, QString>* m_strings;
    XmlStream m_stream{this};
    int m_index = -1;
    bool m_inItem = false;
    bool m_inText = false;
    bool m_inPhonetic = false;
    std::string m_text;
};

} // namespace

bool readSharedStringsPart(ZipPackage& package, const QString& partName, const std::vector<int>& wanted,
                           QHash<int, QString>* strings, QString* error)
{
    StringsHandler handler(wanted, strings);
    QString scanError;
    const bool streamed = package.stream(
        partName,
        [&](const char* data, std::size_t size) { return handler.feed(data, size, &scanError) && !handler.done(); },
        error);
    if (!streamed)
        return false;
    if (!scanError.isEmpty()) {
        *error = u"part %1 %2"_s.arg(partName, scanError);
        return false;
    }
    return true;
}

} // namespace plotvane::engine::reader
