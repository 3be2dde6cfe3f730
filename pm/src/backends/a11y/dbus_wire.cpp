/*
 * Encodes D-Bus messages in little-endian wire format and decodes incoming ones of either byte
 * order. WireWriter appends aligned values to one byte string, and marshalMessage patches the
 * header fields' length into it once those fields are written. messageSize tells a caller where
 * one message ends in a stream, and parseMessage then decodes its header fields and copies out the
 * body. WireReader keeps a sticky failure flag, so callers read a run of values and check ok()
 * once. skip walks any value by its signature, which lets unknown header fields and variant values
 * be passed over.
 */
#include "backends/a11y/dbus_wire.h"

#include <cstring>

namespace pm::a11y {

namespace {

constexpr size_t kFixedHeader = 16;
// A larger body or fields length makes messageSize reject the message instead of waiting for that
// many bytes.
constexpr uint32_t kMaxMessage = 1u << 20;  // far beyond anything the status sends
// Caps recursion through nested arrays, structs and variants in typeLength and skip.
constexpr int kMaxDepth = 32;

// Header field codes as the D-Bus specification numbers them.
enum Field : uint8_t { Path = 1, Interface = 2, Member = 3, ErrorName = 4, ReplySerial = 5, Destination = 6,
                       Sender = 7, Signature = 8 };

uint32_t load32(const char* p, bool big) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return big ? __builtin_bswap32(v) : v;
}

// Structs and dict entries align to 8, and every type not listed (b, i, u, h, s, o, a) aligns to
// 4.
size_t alignmentOf(char c) {
    switch (c) {
        case 'y': case 'g': case 'v': return 1;
        case 'n': case 'q': return 2;
        case 'x': case 't': case 'd': case '(': case '{': return 8;
        default: return 4;
    }
}

// The length of the complete type at the front of `sig`, 0 if there is none.
size_t typeLength(std::string_view sig, int depth = 0) {
    // A 0 from an inner call propagates, so one broken inner type makes the whole type invalid.
    if (sig.empty() || depth > kMaxDepth) return 0;
    const char c = sig.front();
    // For example, "a{sv}i" gives 5: the dict entry is '{', 's', 'v' with '}' at index 3, so 4,
    // plus 1 for the 'a'.
    if (c == 'a') {
        const size_t inner = typeLength(sig.substr(1), depth + 1);
        return inner ? inner + 1 : 0;
    }
    if (c != '(' && c != '{') return 1;
    const char close = c == '(' ? ')' : '}';
    size_t i = 1;
    while (i < sig.size() && sig[i] != close) {
        const size_t l = typeLength(sig.substr(i), depth + 1);
        if (!l) return 0;
        i += l;
    }
    // Without the closing bracket the container is unterminated.
    return i < sig.size() ? i + 1 : 0;
}

// Writes one header field as an 8-aligned struct of a code byte and a variant; an empty value
// leaves the field out entirely.
void stringField(WireWriter& w, uint8_t code, char type, std::string_view value) {
    if (value.empty()) return;
    w.align(8);
    w.byte(code);
    w.signature(std::string_view(&type, 1));
    // A signature value carries a one-byte length, while other strings carry a 32-bit one.
    if (type == 'g') w.signature(value);
    else w.string(value);
}

}  // namespace

// Pads with zero bytes; the offsets count from the start of the message, since the writer holds
// only that message.
void WireWriter::align(size_t n) {
    while (bytes_.size() % n) bytes_.push_back('\0');
}

void WireWriter::u32(uint32_t v) {
    align(4);
    char b[4];
    std::memcpy(b, &v, 4);  // little-endian hosts only write; the header says so
    bytes_.append(b, 4);
}

void WireWriter::string(std::string_view s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes_.append(s);
    bytes_.push_back('\0');
}

void WireWriter::signature(std::string_view s) {
    byte(static_cast<uint8_t>(s.size()));
    bytes_.append(s);
    bytes_.push_back('\0');
}

// The fixed header is the endianness marker, type, flags and protocol version 1, then body length,
// serial and the fields' length at offset 12.
std::string marshalMessage(MessageType type, uint32_t serial, const MethodCall& c, uint32_t replySerial) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the writer marshals little-endian");
    WireWriter w;
    w.byte('l');
    w.byte(static_cast<uint8_t>(type));
    w.byte(c.flags);
    w.byte(1);
    w.u32(static_cast<uint32_t>(c.body.size()));
    w.u32(serial);
    w.u32(0);  // the fields' length, below
    const size_t start = w.bytes().size();
    stringField(w, Path, 'o', c.path);
    stringField(w, Interface, 's', c.interface);
    stringField(w, Member, 's', c.member);
    stringField(w, Destination, 's', c.destination);
    stringField(w, Signature, 'g', c.signature);
    // A nonzero replySerial adds the reply serial field; 0 means the message answers nothing.
    if (replySerial) {
        w.align(8);
        w.byte(ReplySerial);
        w.signature("u");
        w.u32(replySerial);
    }
    // This length excludes the padding after the last field, which is added next.
    const uint32_t length = static_cast<uint32_t>(w.bytes().size() - start);
    std::memcpy(w.bytes().data() + 12, &length, 4);
    // The body always starts on an 8-byte boundary.
    w.align(8);
    w.bytes().append(c.body);
    return std::move(w.bytes());
}

std::string marshalCall(const MethodCall& call, uint32_t serial) {
    return marshalMessage(MessageType::MethodCall, serial, call, 0);
}

// Returns 0 while fewer than 16 bytes have arrived, and nullopt when the data can't be a message.
// For example, a fields length of 13 pads to 16, so a body of 20 gives 16 + 16 + 20 = 52.
std::optional<size_t> messageSize(std::string_view d) {
    if (d.size() < kFixedHeader) return 0;
    if (d[0] != 'l' && d[0] != 'B') return std::nullopt;
    const bool big = d[0] == 'B';
    const uint32_t body = load32(d.data() + 4, big), fields = load32(d.data() + 12, big);
    if (body > kMaxMessage || fields > kMaxMessage) return std::nullopt;
    return kFixedHeader + ((fields + 7) & ~size_t{7}) + body;
}

std::optional<Message> parseMessage(std::string_view d) {
    const std::optional<size_t> size = messageSize(d);
    // A 0 size means the fixed header is incomplete, and a size beyond d means the rest hasn't
    // arrived; any bytes after the message stay out of it.
    if (!size || !*size || *size > d.size()) return std::nullopt;
    Message m;
    m.bigEndian = d[0] == 'B';
    m.type = static_cast<MessageType>(static_cast<uint8_t>(d[1]));
    m.flags = static_cast<uint8_t>(d[2]);
    m.serial = load32(d.data() + 8, m.bigEndian);
    const uint32_t fieldsLength = load32(d.data() + 12, m.bigEndian);
    const size_t bodyStart = kFixedHeader + ((fieldsLength + 7) & ~size_t{7});
    // The reader sees only the header, so a field running past the stated length fails rather than
    // reading into the body.
    WireReader r(d.substr(0, kFixedHeader + fieldsLength), m.bigEndian);
    for (int i = 0; i < 12; ++i) r.byte();  // the fixed part, read above
    r.u32();
    while (r.ok() && r.position() < kFixedHeader + fieldsLength) {
        r.align(8);
        const uint8_t code = r.byte();
        std::string sig = r.signature();
        if (!r.ok()) break;
        // String and object path fields are kept by their code; codes not listed are read and
        // dropped.
        if ((sig == "s" || sig == "o") && code != ReplySerial) {
            std::string v = r.string();
            switch (code) {
                case Path: m.path = std::move(v); break;
                case Interface: m.interface = std::move(v); break;
                case Member: m.member = std::move(v); break;
                case ErrorName: m.errorName = std::move(v); break;
                case Destination: m.destination = std::move(v); break;
                case Sender: m.sender = std::move(v); break;
                default: break;
            }
        } else if (sig == "u" && code == ReplySerial) {
            m.replySerial = r.u32();
        } else if (sig == "g" && code == Signature) {
            m.signature = r.signature();
        } else {
            // Any other field is skipped by its signature, and a signature holding more than one
            // complete type rejects the message.
            std::string_view rest = sig;
            r.skip(rest);
            if (!rest.empty()) return std::nullopt;
        }
    }
    // Type codes Invalid and anything above Signal are rejected.
    if (!r.ok() || m.type == MessageType::Invalid || m.type > MessageType::Signal) return std::nullopt;
    m.body.assign(d.substr(bodyStart, *size - bodyStart));
    return m;
}

// ok_ is sticky: after one failure, every later read returns zero or empty.
bool WireReader::need(size_t n) {
    if (ok_ && data_.size() - pos_ >= n) return true;
    ok_ = false;
    return false;
}

// Rounds pos_ up to a multiple of n, for example 13 to 16 for n = 8.
void WireReader::align(size_t n) {
    const size_t to = (pos_ + n - 1) / n * n;
    if (to > data_.size()) ok_ = false;
    else pos_ = to;
}

uint8_t WireReader::byte() {
    if (!need(1)) return 0;
    return static_cast<uint8_t>(data_[pos_++]);
}

uint32_t WireReader::u32() {
    align(4);
    if (!need(4)) return 0;
    const uint32_t v = load32(data_.data() + pos_, big_);
    pos_ += 4;
    return v;
}

std::string WireReader::string() {
    const uint32_t n = u32();
    // The string must be followed by a nul byte that its length doesn't count.
    if (!need(size_t{n} + 1) || data_[pos_ + n] != '\0') {
        ok_ = false;
        return {};
    }
    std::string s(data_.substr(pos_, n));
    pos_ += n + 1;
    return s;
}

std::string WireReader::signature() {
    const uint8_t n = byte();
    if (!need(size_t{n} + 1) || data_[pos_ + n] != '\0') {
        ok_ = false;
        return {};
    }
    std::string s(data_.substr(pos_, n));
    pos_ += n + 1;
    return s;
}

// Consumes one complete type from the front of sig along with the bytes of its value, leaving sig
// at the next type.
void WireReader::skip(std::string_view& sig, int depth) {
    if (sig.empty() || depth > kMaxDepth) {
        ok_ = false;
        return;
    }
    const char c = sig.front();
    sig.remove_prefix(1);
    switch (c) {
        case 'y': byte(); break;
        case 'n': case 'q': align(2); if (need(2)) pos_ += 2; break;
        case 'b': case 'i': case 'u': case 'h': u32(); break;
        case 'x': case 't': case 'd': align(8); if (need(8)) pos_ += 8; break;
        case 's': case 'o': string(); break;
        case 'g': signature(); break;
        case 'v': {
            // The variant's own signature must hold exactly one complete type.
            const std::string inner = signature();
            std::string_view s = inner;
            if (ok_) skip(s, depth + 1);
            if (!s.empty()) ok_ = false;
            break;
        }
        case 'a': {
            const uint32_t n = u32();
            if (sig.empty()) {
                ok_ = false;
                break;
            }
            // The length counts from after the padding before the first element, so alignment
            // comes before end is taken; an empty array still consumes its element type.
            align(alignmentOf(sig.front()));
            if (!need(n)) break;
            const size_t end = pos_ + n;
            const size_t elementLength = typeLength(sig);
            if (!elementLength) {
                ok_ = false;
                break;
            }
            const std::string_view element = sig.substr(0, elementLength);
            while (ok_ && pos_ < end) {
                std::string_view e = element;
                const size_t before = pos_;
                skip(e, depth + 1);
                if (pos_ == before) ok_ = false;  // an element of no bytes would never end
            }
            // Elements must end exactly at the stated length.
            if (pos_ != end) ok_ = false;
            sig.remove_prefix(elementLength);
            break;
        }
        // Members are skipped one by one until the closing bracket, which is then dropped from
        // sig.
        case '(': case '{': {
            align(8);
            const char close = c == '(' ? ')' : '}';
            while (ok_ && !sig.empty() && sig.front() != close) skip(sig, depth + 1);
            if (sig.empty()) ok_ = false;
            else sig.remove_prefix(1);
            break;
        }
        default: ok_ = false; break;
    }
}

// Reads an a{sv} dictionary and keeps only the entries whose variant holds a boolean, read as a
// 32-bit value where nonzero is true.
std::vector<std::pair<std::string, bool>> readBooleanProperties(WireReader& r) {
    std::vector<std::pair<std::string, bool>> out;
    const uint32_t n = r.u32();
    // Dict entries align to 8 even when the array is empty.
    r.align(8);
    if (!r.ok()) return out;
    const size_t end = r.position() + n;
    while (r.ok() && r.position() < end) {
        r.align(8);
        std::string key = r.string();
        const std::string sig = r.signature();
        if (sig == "b") {
            out.emplace_back(std::move(key), r.u32() != 0);
        } else {
            std::string_view s = sig;
            r.skip(s);
            // A variant whose signature holds more than one type stops the walk.
            if (!s.empty()) break;
        }
    }
    // Any failure discards the partial results, so the caller gets either every boolean entry or
    // none.
    if (!r.ok()) out.clear();
    return out;
}

}  // namespace pm::a11y
