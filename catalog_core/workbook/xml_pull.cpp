/*
 * Turns XML bytes into UTF-8 and then walks them once from front to back. next() moves pos_ over
 * the markup and sets name_, text_ or attributes_, which are views into the document and still
 * encoded. References and line ends are decoded only when attribute() or append_text() asks for
 * them. open_ holds the full names of the elements still open: end tags are matched against it and
 * depth() counts it. Malformed markup throws XmlError, with the byte position when the reader
 * itself finds it.
 */
#include "catalog_core/workbook/xml_pull.h"

#include "catalog_core/text/unicode_text.h"

#include <unicode/unistr.h>

#include <charconv>
#include <cstring>

namespace tessellor::xlsx {
namespace {

// Checked before a name is pushed, so 256 elements may be open at once and the 257th is refused.
constexpr size_t MAX_DEPTH = 256;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes from 0x80 up are accepted unchecked, so names outside ASCII pass as raw UTF-8. Digits, '-'
// and '.' may follow but not start a name.
bool is_name_char(char c, bool first) {
    const auto u = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || u >= 0x80) return true;
    return !first && ((c >= '0' && c <= '9') || c == '-' || c == '.');
}

std::string_view local_part(std::string_view name) {
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The characters XML 1.0 allows. Surrogates, U+FFFE, U+FFFF and the control codes below 0x20 other
// than tab, LF and CR are out, so "&#0;" is refused.
bool is_xml_char(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void append_reference(std::string_view ref, std::string& out) {
    if (ref == "amp") out.push_back('&');
    else if (ref == "lt") out.push_back('<');
    else if (ref == "gt") out.push_back('>');
    else if (ref == "quot") out.push_back('"');
    else if (ref == "apos") out.push_back('\'');
    else if (ref.size() > 1 && ref[0] == '#') {
        // Only a small x marks hexadecimal: in "#X41" the X reaches the decimal parser and is
        // refused.
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        std::uint32_t code = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // ec catches a number too large for 32 bits, and the end check one with anything after its
        // digits. "#x41" leaves "41", which in base 16 is 65, the letter A.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || !is_xml_char(code)) {
            throw XmlError("invalid character reference");
        }
        text::append_utf8(out, code);
    } else {
        throw XmlError("undefined entity reference");
    }
}

// Line ends of XML text: CR LF and a lone CR are read as LF.
void append_normalised(std::string_view raw, std::string& out) {
    // For "a\r\nb\rc" the CR at 1 writes "a" and LF, and start skips to 3; the CR at 4 writes "b"
    // and LF; the rest, "c", follows the loop.
    size_t start = 0;
    for (size_t cr = raw.find('\r'); cr != std::string_view::npos; cr = raw.find('\r', start)) {
        out.append(raw, start, cr - start);
        out.push_back('\n');
        start = cr + 1;
        if (start < raw.size() && raw[start] == '\n') ++start;
    }
    out.append(raw, start);
}

}  // namespace

std::string xml_as_utf8(std::string bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    const bool le = bytes.starts_with("\xFF\xFE");
    if (le || bytes.starts_with("\xFE\xFF")) {
        // The byte-order mark guarantees two bytes, so the subtraction cannot wrap. An odd last
        // byte is dropped: 7 bytes give (7 - 2) / 2 = 2 units.
        std::u16string units((bytes.size() - 2) / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i) {
            const auto a = static_cast<unsigned char>(bytes[2 + 2 * i]);
            const auto b = static_cast<unsigned char>(bytes[3 + 2 * i]);
            units[i] = static_cast<char16_t>(le ? (a | (b << 8)) : ((a << 8) | b));
        }
        return text::to_utf8(icu::UnicodeString(units.data(), static_cast<int32_t>(units.size())));
    }
    if (!text::is_valid_utf8(bytes)) return text::valid_utf8(bytes);
    return bytes;
}

void append_decoded(std::string_view raw, std::string& out) {
    // References and carriage returns are rare: find each kind with memchr
    // (a scan for either of two characters would test every byte twice).
    const char* p = raw.data();
    const char* const end = p + raw.size();
    auto next_of = [end](const char* from, char c) {
        const void* found = std::memchr(from, c, static_cast<size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    // Each pointer holds the next place of its character, or end when there is none, so the nearer
    // of the two is where plain copying stops.
    const char* amp = next_of(p, '&');
    const char* cr = next_of(p, '\r');
    while (true) {
        const char* special = amp < cr ? amp : cr;
        out.append(p, special);
        if (special == end) return;
        if (*special == '\r') {
            out.push_back('\n');
            p = special + 1;
            if (p < end && *p == '\n') ++p;
        } else {
            const char* semi = next_of(special + 1, ';');
            // At most 11 characters may stand between '&' and ';', which leaves room for the 8 of
            // "#x10FFFF". A stray '&' thus fails instead of pairing with a distant semicolon.
            if (semi == end || semi - special > 12) throw XmlError("unterminated reference");
            // The decoded character goes straight to out, so a CR written as "&#13;" stays a CR
            // and is not turned into LF.
            append_reference(std::string_view(special + 1, static_cast<size_t>(semi - special - 1)), out);
            p = semi + 1;
        }
        // Only a position already passed is searched again; otherwise text with many references
        // would be scanned for CR after each one.
        if (amp < p) amp = next_of(p, '&');
        if (cr < p) cr = next_of(p, '\r');
    }
}

XmlPull::XmlPull(std::string_view document) : doc_(document) {}

void XmlPull::fail(const char* what) const {
    throw XmlError(std::string(what) + " at byte " + std::to_string(pos_));
}

XmlPull::Event XmlPull::next() {
    // "<a/>" gives two events from one tag. The name stays on open_ until this second call, so
    // depth() counts the element at its start and no longer at its end, as with a separate end
    // tag.
    if (pending_end_) {
        pending_end_ = false;
        name_ = local_part(open_.back());
        open_.pop_back();
        return Event::EndElement;
    }
    while (true) {
        if (pos_ >= doc_.size()) {
            // Input that is empty or holds only white space, comments and processing instructions
            // fails here too, as no root was seen.
            if (!open_.empty() || !seen_root_) fail("document ends early");
            return Event::EndOfDocument;
        }
        if (doc_[pos_] != '<') {
            const size_t lt = doc_.find('<', pos_);
            const size_t end = lt == std::string_view::npos ? doc_.size() : lt;
            text_ = doc_.substr(pos_, end - pos_);
            pos_ = end;
            if (open_.empty()) {
                for (char c : text_) {
                    if (!is_space(c)) fail("text outside the root element");
                }
                continue;
            }
            text_is_cdata_ = false;
            return Event::Text;
        }
        const std::string_view rest = doc_.substr(pos_);
        // Comments and processing instructions give no event but do split text: "a<!--x-->b"
        // arrives as two Text events, so a caller must append them. Comments and CDATA must be
        // tested before the plain "<!", which refuses everything else that starts that way.
        if (rest.starts_with("<?")) {
            skip_past("?>");
        } else if (rest.starts_with("<!--")) {
            skip_past("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            if (open_.empty()) fail("character data outside the root element");
            const size_t end = doc_.find("]]>", pos_ + 9);
            if (end == std::string_view::npos) fail("unterminated character data");
            text_ = doc_.substr(pos_ + 9, end - pos_ - 9);
            pos_ = end + 3;
            text_is_cdata_ = true;
            return Event::Text;
        } else if (rest.starts_with("<!")) {
            fail("document type declarations are not accepted");
        } else if (rest.starts_with("</")) {
            return read_end_tag();
        } else {
            return read_start_tag();
        }
    }
}

void XmlPull::skip_past(std::string_view terminator) {
    const size_t end = doc_.find(terminator, pos_ + 2);
    if (end == std::string_view::npos) fail("unterminated markup");
    pos_ = end + terminator.size();
}

std::string_view XmlPull::read_name() {
    const size_t start = pos_;
    if (pos_ >= doc_.size() || !is_name_char(doc_[pos_], true)) fail("name expected");
    while (pos_ < doc_.size() && is_name_char(doc_[pos_], false)) ++pos_;
    return doc_.substr(start, pos_ - start);
}

void XmlPull::skip_space() {
    while (pos_ < doc_.size() && is_space(doc_[pos_])) ++pos_;
}

XmlPull::Event XmlPull::read_start_tag() {
    ++pos_;  // '<'
    const std::string_view name = read_name();
    if (open_.empty() && seen_root_) fail("a second root element");
    attributes_.clear();
    while (true) {
        // An attribute needs white space before it, so a="1"b="2" fails on b. The tests for '/'
        // and '>' come first because a tag may close without any.
        const size_t before = pos_;
        skip_space();
        if (pos_ >= doc_.size()) fail("unterminated tag");
        if (doc_[pos_] == '/') {
            if (pos_ + 1 >= doc_.size() || doc_[pos_ + 1] != '>') fail("'>' expected");
            pos_ += 2;
            pending_end_ = true;
            break;
        }
        if (doc_[pos_] == '>') {
            ++pos_;
            break;
        }
        if (pos_ == before) fail("white space expected before an attribute");
        const std::string_view attr = read_name();
        skip_space();
        if (pos_ >= doc_.size() || doc_[pos_] != '=') fail("'=' expected");
        ++pos_;
        skip_space();
        if (pos_ >= doc_.size() || (doc_[pos_] != '"' && doc_[pos_] != '\'')) fail("quoted value expected");
        const char quote = doc_[pos_];
        const size_t close = doc_.find(quote, pos_ + 1);
        if (close == std::string_view::npos) fail("unterminated attribute value");
        const std::string_view raw = doc_.substr(pos_ + 1, close - pos_ - 1);
        if (raw.find('<') != std::string_view::npos) fail("'<' in an attribute value");
        // Kept raw and replaced only by the next start tag.
        attributes_.push_back({attr, raw});
        pos_ = close + 1;
    }
    if (open_.size() >= MAX_DEPTH) fail("elements nested too deeply");
    seen_root_ = true;
    open_.push_back(name);
    name_ = local_part(name);
    return Event::StartElement;
}

XmlPull::Event XmlPull::read_end_tag() {
    pos_ += 2;  // "</"
    const std::string_view name = read_name();
    skip_space();
    if (pos_ >= doc_.size() || doc_[pos_] != '>') fail("'>' expected");
    ++pos_;
    // Full names are compared, prefix included: "</x:row>" does not close "<row>", although name()
    // gives "row" for both.
    if (open_.empty() || open_.back() != name) fail("end tag does not match");
    open_.pop_back();
    name_ = local_part(name);
    return Event::EndElement;
}

std::optional<std::string> XmlPull::attribute(std::string_view local_name) const {
    for (const Attribute& a : attributes_) {
        // Namespace declarations are passed over, or "xmlns:id" would answer a request for "id".
        // Prefixes are ignored, so "r:id" does match "id", and the first match in the tag wins.
        if (a.name == "xmlns" || a.name.starts_with("xmlns:") || local_part(a.name) != local_name) continue;
        std::string out;
        if (a.raw.find_first_of("&\r") == std::string_view::npos) return std::string(a.raw);
        append_decoded(a.raw, out);
        return out;
    }
    return std::nullopt;
}

void XmlPull::append_text(std::string& out) const {
    // In CDATA an '&' is plain text, so only line ends are changed.
    if (text_is_cdata_) append_normalised(text_, out);
    else append_decoded(text_, out);
}

void XmlPull::skip_element() {
    // Must be called right after a start element, while that element is still on open_. With 3
    // open, the end event that leaves 2 is its own; ends of nested elements leave 3 or more. An
    // empty element ends on the first next().
    const size_t depth = open_.size() - 1;
    while (true) {
        const Event e = next();
        if (e == Event::EndElement && open_.size() == depth) return;
        if (e == Event::EndOfDocument) fail("document ends early");
    }
}

}  // namespace tessellor::xlsx
