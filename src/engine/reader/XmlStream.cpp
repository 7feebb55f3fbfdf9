#include "engine/reader/XmlStream.h"

#include "engine/package/Xml.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader {

namespace {

// Largest unfinished markup or text run held while waiting for its end; a real part's longest
// tag or text is far shorter.
constexpr std::size_t MaxPending = 16u << 20;

// How much of a chunk finishes the markup or text the chunk before cut, before the rest is
// tokenized where it lies: far more than any tag a worksheet's cells have.
constexpr std::size_t HeadBytes = 4096;

// What is kept of the part while skipping, so that an end tag cut by a chunk boundary is still
// found: the tag with the longest prefix any writer uses.
constexpr std::size_t SkipTail = 256;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameChar(char c)
{
    return !isSpace(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != ':';
}

// Appends \a raw to \a out: a cell's value is a few bytes, which a loop copies for less than a
// call to memcpy costs.
void appendRun(std::string& out, std::string_view raw)
{
    constexpr std::size_t Short = 32;
    if (raw.size() > Short) {
        out.append(raw);
        return;
    }
    for (const char c : raw)
        out.push_back(c);
}

// Where \a c is first found in \a s from \a from, or npos. A worksheet's markup and text come in
// runs of a few bytes, where calling memchr costs more than looking at each byte; longer runs
// (long texts, whitespace) are left to it.
std::size_t findChar(std::string_view s, char c, std::size_t from)
{
    constexpr std::size_t Near = 32;
    const std::size_t near = std::min(s.size(), from + Near);
    for (std::size_t i = from; i < near; ++i)
        if (s[i] == c)
            return i;
    if (near >= s.size())
        return std::string_view::npos;
    const void* found = std::memchr(s.data() + near, c, s.size() - near);
    return found ? std::size_t(static_cast<const char*>(found) - s.data()) : std::string_view::npos;
}

void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The character an entity's name (between '&' and ';') stands for, appended to \a out; false
// when it is not an entity XML defines.
bool appendEntity(std::string& out, std::string_view name)
{
    if (name == "lt")
        out += '<';
    else if (name == "gt")
        out += '>';
    else if (name == "amp")
        out += '&';
    else if (name == "quot")
        out += '"';
    else if (name == "apos")
        out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint32_t cp = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        if (ec != std::errc() || end != digits.data() + digits.size() || cp == 0 || cp > 0x10FFFF
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        appendUtf8(out, cp);
    } else {
        return false;
    }
    return true;
}

// The value of \a s when it is all a whole number of at most 15 digits (a sign allowed), which a
// double holds exactly: a worksheet's counters and row numbers, read without the general parser.
std::optional<double> shortInteger(std::string_view s)
{
    const bool negative = !s.empty() && s[0] == '-';
    const std::string_view digits = s.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 15)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -double(value) : double(value);
}

std::string_view trimmedStart(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    return s;
}

} // namespace

bool XmlStream::feed(const char* data, std::size_t size, QString* error)
{
    if (m_pending.empty()) {
        // Tokenized where it lies; only what the chunk's end cuts is kept.
        const std::size_t used = run(std::string_view(data, size));
        m_pending.assign(data + used, size - used);
    } else {
        // What the last chunk cut is finished with the head of this one, which is then
        // tokenized where it lies as well, unless that markup runs on past the head.
        const std::size_t held = m_pending.size();
        const std::size_t head = std::min(size, HeadBytes);
        m_pending.append(data, head);
        std::size_t used = run(m_pending);
        if (used >= held) {
            const std::size_t from = used - held;
            used = from + run(std::string_view(data + from, size - from));
            m_pending.assign(data + used, size - used);
        } else {
            m_pending.erase(0, used);
            m_pending.append(data + head, size - head);
            m_pending.erase(0, run(m_pending));
        }
    }
    if (m_pending.size() > MaxPending) {
        *error = u"has markup that never ends"_s;
        return false;
    }
    return true;
}

// Tokenizes \a buffer as far as its markup and text are complete; returns how far that is.
std::size_t XmlStream::run(std::string_view buffer)
{
    m_buffer = buffer;
    std::size_t pos = 0;
    for (;;) {
        if (!m_skipTo.empty()) {
            pos = skip(pos);
            if (!m_skipTo.empty())
                break;
        }
        const std::size_t lt = findChar(m_buffer, '<', pos);
        if (lt == std::string::npos)
            break; // text runs on into the next chunk
        if (lt > pos)
            m_handler->text(m_buffer.substr(pos, lt - pos), false);
        const std::size_t end = tagEnd(lt);
        if (end == std::string::npos) {
            pos = lt;
            break;
        }
        const std::string_view t = m_buffer.substr(lt, end - lt);
        if (const std::size_t after = leaf(lt, t); after != std::string::npos) {
            pos = after;
            continue;
        }
        markup(t);
        pos = end;
    }
    return pos;
}

// When \a t, the markup at \a lt, opens an element reportLeaves() asked for whose text and end
// tag follow whole in the buffer, reports it as a leaf and returns one past its end tag; else
// npos, and it is read tag by tag.
std::size_t XmlStream::leaf(std::size_t lt, std::string_view t)
{
    if (m_leaf.empty() || t.size() < 3 || t[1] == '/' || t[1] == '!' || t[1] == '?' || t[t.size() - 2] == '/')
        return std::string::npos;
    std::size_t q = 1;
    while (q < t.size() && !isSpace(t[q]) && t[q] != '/' && t[q] != '>')
        ++q;
    const std::string_view qualified = t.substr(1, q - 1);
    const std::string_view name = tagName(t);
    if (!sameName(name, m_leaf))
        return std::string::npos;
    const std::size_t textStart = lt + t.size();
    const std::size_t close = findChar(m_buffer, '<', textStart);
    const std::size_t endSize = qualified.size() + 3; // "</" qualified ">"
    if (close == std::string::npos || m_buffer.size() - close < endSize)
        return std::string::npos;
    const std::string_view endTag = m_buffer.substr(close, endSize);
    if (endTag[1] != '/' || endTag.back() != '>' || !sameName(endTag.substr(2, qualified.size()), qualified))
        return std::string::npos;
    m_handler->leaf(name, t, m_buffer.substr(textStart, close - textStart), endTag);
    return close + endSize;
}

// One past the end of the markup starting at \a lt, or npos when it is not complete yet.
std::size_t XmlStream::tagEnd(std::size_t lt) const
{
    const std::string_view rest = m_buffer.substr(lt);
    std::size_t e = std::string::npos;
    if (rest.size() > 1 && rest[1] != '!') // a tag, the most of any part: no comment or CDATA
        e = (e = findChar(m_buffer, '>', lt + 1)) == std::string::npos ? e : e + 1;
    else if (rest.starts_with("<!--"))
        e = (e = m_buffer.find("-->", lt + 4)) == std::string::npos ? e : e + 3;
    else if (rest.starts_with("<![CDATA["))
        e = (e = m_buffer.find("]]>", lt + 9)) == std::string::npos ? e : e + 3;
    else
        e = (e = findChar(m_buffer, '>', lt + 1)) == std::string::npos ? e : e + 1;
    return e;
}

// Where tokenizing resumes: at the end tag skipped to, or, when it is not in what is held yet,
// near the end of it, where the tag may begin.
std::size_t XmlStream::skip(std::size_t pos)
{
    const std::string_view all = m_buffer;
    for (std::size_t i = all.find(m_skipTo, pos); i != std::string_view::npos; i = all.find(m_skipTo, i + 1)) {
        const std::size_t after = i + m_skipTo.size();
        if (after >= all.size())
            return std::max(pos, i > SkipTail ? i - SkipTail : 0);
        if (all[after] != '>' && !isSpace(all[after]))
            continue;
        // "</name" or "</prefix:name"
        std::size_t start = i;
        if (start > 0 && all[start - 1] == ':') {
            --start;
            while (start > 0 && isNameChar(all[start - 1]))
                --start;
        }
        if (start >= 2 && all[start - 1] == '/' && all[start - 2] == '<') {
            m_skipTo = {};
            return start - 2;
        }
    }
    return std::max(pos, all.size() > SkipTail ? all.size() - SkipTail : 0);
}

void XmlStream::markup(std::string_view t)
{
    if (t.size() > 1 && t[1] != '!' && t[1] != '?') {
        // A tag, told apart by its second character alone.
        if (t[1] == '/')
            m_handler->end(tagName(t), t);
        else
            m_handler->start(tagName(t), t, t.size() > 2 && t[t.size() - 2] == '/');
    } else if (t.starts_with("<![CDATA[")) {
        m_handler->text(t.substr(9, t.size() - 12), true);
    } else if (t.starts_with("<!") || t.starts_with("<?")) {
        m_handler->other(t);
    } else if (t.size() > 1 && t[1] == '/') {
        m_handler->end(tagName(t), t);
    } else {
        m_handler->start(tagName(t), t, t.size() > 2 && t[t.size() - 2] == '/');
    }
}

std::string_view tagName(std::string_view tag)
{
    const std::size_t start = tag.size() > 1 && tag[1] == '/' ? 2 : 1;
    std::size_t local = start;
    std::size_t end = start;
    for (; end < tag.size() && !isSpace(tag[end]) && tag[end] != '/' && tag[end] != '>'; ++end)
        if (tag[end] == ':')
            local = end + 1;
    return tag.substr(std::min(local, tag.size()), end - std::min(local, end));
}

std::string_view tagAttribute(std::string_view tag, std::string_view name)
{
    return tagAttributes<1>(tag, {name})[0];
}

void appendDecoded(std::string& out, std::string_view raw)
{
    for (;;) {
        const std::size_t amp = findChar(raw, '&', 0);
        if (amp == std::string_view::npos) {
            appendRun(out, raw);
            return;
        }
        out.append(raw.substr(0, amp));
        raw.remove_prefix(amp);
        const std::size_t semicolon = raw.find(';');
        if (semicolon != std::string_view::npos && semicolon <= 12 && appendEntity(out, raw.substr(1, semicolon - 1))) {
            raw.remove_prefix(semicolon + 1);
        } else {
            out += '&';
            raw.remove_prefix(1);
        }
    }
}

double leadingNumber(std::string_view s, double fallback)
{
    s = trimmedStart(s);
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+')
        s.remove_prefix(1);
    if (const std::optional<double> whole = shortInteger(s))
        return *whole;
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Past a double's range: the infinity or zero a C parser rounds it to.
        return std::strtod(std::string(s.substr(0, std::size_t(end - s.data()))).c_str(), nullptr);
    }
    return ec == std::errc() ? value : fallback;
}

int leadingInt(std::string_view s, int fallback)
{
    s = trimmedStart(s);
    if (s.size() > 1 && s[0] == '+')
        s.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() ? value : fallback;
}

QString stringText(std::string_view utf8)
{
    return package::xml::decodeStringEscapes(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

} // namespace plotvane::engine::reader
