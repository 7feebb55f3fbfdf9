// A forward-only XML tokenizer for parts too large to parse into a document: worksheets and
// shared strings. It is fed the part in chunks and reports start tags, end tags and text to a
// handler, holding only the markup that a chunk boundary cut.
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace plotvane::engine::reader {

class XmlStream
{
public:
    class Handler
    {
    public:
        virtual ~Handler() = default;
        /// A start tag: \a name without its prefix, \a tag all of its markup ("<c r=\"A1\">").
        virtual void start(std::string_view name, std::string_view tag, bool selfClosing) = 0;
        virtual void end(std::string_view name, std::string_view tag) = 0;
        /// Character data as written (entities not decoded), or a CDATA section's content.
        virtual void text(std::string_view raw, bool cdata) = 0;
        /// Anything else: comments, processing instructions, the XML declaration.
        virtual void other(std::string_view markup) { (void)markup; }
        /// An element of the name reportLeaves() asked for whose content is only text, whole:
        /// \a tag its start tag, \a raw its text as written, \a endTag its end tag. By default
        /// the start, text and end it stands for.
        virtual void leaf(std::string_view name, std::string_view tag, std::string_view raw, std::string_view endTag)
        {
            start(name, tag, false);
            if (!raw.empty())
                text(raw, false);
            end(name, endTag);
        }
    };

    explicit XmlStream(Handler* handler)
        : m_handler(handler)
    {}

    /// Tokenizes the next \a size bytes of the part. Returns false and sets \a error (a phrase
    /// such as "has markup that never ends") when a tag or text run outgrows any real part's.
    bool feed(const char* data, std::size_t size, QString* error);

    /// Passes over everything up to the end tag of the element \a localName that is open (its
    /// content is nested no deeper in that element's name), which is reported as usual. Lets a
    /// reader skip the rows it does not need without tokenizing them.
    void skipToEndOf(std::string_view localName) { m_skipTo = localName; }

    /// Reports the elements named \a localName whose content is only text by one leaf() each, in
    /// place of three calls: a worksheet's values (<v>). A reader asks this only of elements it
    /// never skips from.
    void reportLeaves(std::string_view localName) { m_leaf = localName; }

private:
    std::size_t run(std::string_view buffer);
    std::size_t tagEnd(std::size_t lt) const;
    std::size_t leaf(std::size_t lt, std::string_view t);
    std::size_t skip(std::size_t pos);
    void markup(std::string_view t);

    Handler* m_handler;
    std::string m_pending;     // what the last chunk cut
    std::string_view m_buffer; // what run() tokenizes: a chunk, or m_pending
    std::string_view m_skipTo;
    std::string_view m_leaf;
};

/// The local name of the element a tag opens or closes: "c" for "<x:c r=\"A1\">" and "</c>".
std::string_view tagName(std::string_view tag);

/// The raw value of the attribute \a name (local name) of start tag \a tag; empty when absent.
std::string_view tagAttribute(std::string_view tag, std::string_view name);

/// Whether \a a and \a b are the same name, compared by hand: a call to memcmp costs more than
/// comparing a name of a letter or two.
inline bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

/// Calls \a take(name, value) for each attribute of start tag \a tag in order, with its local
/// name and raw value: one pass for a reader that wants several of them.
template <typename Take>
void forEachAttribute(std::string_view tag, const Take& take)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t i = 0;
    while (i < tag.size() && !space(tag[i]))
        ++i;
    for (;;) {
        while (i < tag.size() && space(tag[i]))
            ++i;
        std::size_t eq = i;
        while (eq < tag.size() && tag[eq] != '=')
            ++eq;
        if (i >= tag.size() || eq >= tag.size())
            return;
        std::string_view name = tag.substr(i, eq - i);
        while (!name.empty() && space(name.back()))
            name.remove_suffix(1);
        if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos)
            name.remove_prefix(colon + 1);
        std::size_t open = eq;
        while (open < tag.size() && tag[open] != '"' && tag[open] != '\'')
            ++open;
        std::size_t close = open + 1;
        while (close < tag.size() && tag[close] != tag[open])
            ++close;
        if (close >= tag.size())
            return;
        take(name, tag.substr(open + 1, close - open - 1));
        i = close + 1;
    }
}

/// The raw values of the attributes \a names (local names) of start tag \a tag, in one pass:
/// each as the first attribute of its name gives it, empty when absent.
template <std::size_t N>
std::array<std::string_view, N> tagAttributes(std::string_view tag, const std::array<std::string_view, N>& names)
{
    std::array<std::string_view, N> values{};
    std::array<bool, N> found{};
    forEachAttribute(tag, [&](std::string_view name, std::string_view value) {
        for (std::size_t i = 0; i < N; ++i)
            if (!found[i] && sameName(name, names[i])) {
                values[i] = value;
                found[i] = true;
            }
    });
    return values;
}

/// Appends \a raw character data to \a out with the XML entities and character references
/// decoded; an entity that is not one of XML's own is kept as written.
void appendDecoded(std::string& out, std::string_view raw);

/// The text of a spreadsheet string gathered from the stream (\a utf8, entities decoded) with
/// its "_xHHHH_" escapes decoded, as xml::stringText() reads one from a document.
QString stringText(std::string_view utf8);

/// The number \a s starts with, as a parser of decimal floating point reads it after leading
/// white space, or \a fallback when it starts with none.
double leadingNumber(std::string_view s, double fallback);

/// The integer \a s starts with, or \a fallback; values past an int are \a fallback too.
int leadingInt(std::string_view s, int fallback);

} // namespace plotvane::engine::reader
