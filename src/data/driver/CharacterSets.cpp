#include "data/driver/CharacterSets.h"

#include "data/dataset/TextValue.h"

#include <QByteArrayView>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <mutex>
#include <unordered_map>

namespace lirko {
namespace {

// glibc's iconv does the conversions: it comes with the C library on every system, has tables
// for every set the database has, and stops at a byte or character it cannot convert instead of
// putting something else in its place.

bool isValidUtf8(std::string_view bytes) {
    return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8();
}

// One character of valid UTF-8 text.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto b = static_cast<unsigned char>(text[at++]);
    if (b < 0x80)
        return b;
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    char32_t c = b & (0x3F >> extra);
    for (int i = 0; i < extra && at < text.size(); ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    return c;
}

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// An iconv descriptor for one direction.
class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Appends all of `in` converted; false at the first byte that does not convert, whose offset
    // goes to failedAt, with nothing appended.
    bool convert(std::string_view in, std::string& out, std::size_t& failedAt) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        const std::size_t base = out.size();
        std::size_t used = base;
        out.resize(base + in.size() * 4 + 16);
        char* inp = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        bool flushing = false;
        while (true) {
            char* outp = out.data() + used;
            std::size_t outLeft = out.size() - used;
            const std::size_t rc = flushing ? iconv(cd_, nullptr, nullptr, &outp, &outLeft)
                                            : iconv(cd_, &inp, &inLeft, &outp, &outLeft);
            used = static_cast<std::size_t>(outp - out.data());
            if (rc == static_cast<std::size_t>(-1) && errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // Any other failure, or a conversion iconv calls irreversible, is not exact.
            if (rc != 0) {
                failedAt = in.size() - inLeft;
                out.resize(base);
                return false;
            }
            if (flushing)
                break;
            flushing = true;
        }
        out.resize(used);
        return true;
    }

private:
    iconv_t cd_;
};

} // namespace

// Turns a set's bytes into UTF-8 text and back.
class TextConverter {
public:
    virtual ~TextConverter() = default;
    // Texts are UTF-8 already: values pass unchanged.
    virtual bool passesUtf8() const { return false; }
    virtual void decode(std::string_view bytes, std::string& out) const = 0;
    // Appends the encoding of valid UTF-8 text; false with the first character that has no place.
    virtual bool encodeText(std::string_view text, std::string& out, char32_t& missing) const = 0;
};

namespace {

class Utf8Converter final : public TextConverter {
public:
    bool passesUtf8() const override { return true; }
    void decode(std::string_view bytes, std::string& out) const override {
        // Bytes that are not UTF-8 are their own raw form, except those that begin with the mark.
        if (!bytes.empty() && bytes.front() == '\xFF')
            appendRawText(bytes, out);
        else
            out.append(bytes);
    }
    bool encodeText(std::string_view text, std::string& out, char32_t&) const override {
        out.append(text);
        return true;
    }
};

// Sets without a conversion (sets of plain bytes, and any the system cannot convert): their bytes
// are shown raw, and only ASCII text can be given, as its own bytes.
class BytesConverter final : public TextConverter {
public:
    void decode(std::string_view bytes, std::string& out) const override {
        appendRawText(bytes, out);
    }
    bool encodeText(std::string_view text, std::string& out, char32_t& missing) const override {
        for (std::size_t at = 0; at < text.size();) {
            const char32_t c = nextCodePoint(text, at);
            if (c >= 0x80) {
                missing = c;
                return false;
            }
            out.push_back(static_cast<char>(c));
        }
        return true;
    }
};

// A set of one byte per character: a table of its 256 bytes, made once with iconv, so that every
// value is a lookup. A byte the set leaves undefined (or one that would not come back as the same
// byte) decodes to nothing, which keeps its value raw.
class TableConverter final : public TextConverter {
public:
    static std::shared_ptr<const TextConverter> make(const char* encoding) {
        Iconv toUtf8("UTF-8", encoding);
        if (!toUtf8.ok())
            return nullptr;
        auto converter = std::make_shared<TableConverter>();
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            std::string text;
            std::size_t failedAt = 0;
            if (!toUtf8.convert({&byte, 1}, text, failedAt) || text.empty())
                continue;
            std::size_t at = 0;
            const char32_t c = nextCodePoint(text, at);
            if (at != text.size() || converter->encode_.contains(c))
                continue;
            converter->decode_[static_cast<std::size_t>(b)] = c;
            converter->encode_.emplace(c, byte);
        }
        return converter;
    }

    TableConverter() { decode_.fill(kNone); }

    void decode(std::string_view bytes, std::string& out) const override {
        const std::size_t start = out.size();
        for (const char ch : bytes) {
            const char32_t c = decode_[static_cast<unsigned char>(ch)];
            if (c == kNone) {
                out.resize(start);
                appendRawText(bytes, out);
                return;
            }
            if (c < 0x80)
                out.push_back(static_cast<char>(c));
            else
                appendUtf8(c, out);
        }
    }
    bool encodeText(std::string_view text, std::string& out, char32_t& missing) const override {
        for (std::size_t at = 0; at < text.size();) {
            const char32_t c = nextCodePoint(text, at);
            const auto found = encode_.find(c);
            if (found == encode_.end()) {
                missing = c;
                return false;
            }
            out.push_back(found->second);
        }
        return true;
    }

private:
    static constexpr char32_t kNone = 0xFFFFFFFF;
    std::array<char32_t, 256> decode_{};
    std::unordered_map<char32_t, char> encode_;
};

// A set of several bytes per character, converted by iconv value by value. A value is text only
// when it converts back to the very bytes read; otherwise it stays raw.
class IconvConverter final : public TextConverter {
public:
    static std::shared_ptr<const TextConverter> make(const char* encoding) {
        auto converter = std::make_shared<IconvConverter>(encoding);
        if (!converter->toUtf8_.ok() || !converter->fromUtf8_.ok())
            return nullptr;
        return converter;
    }

    explicit IconvConverter(const char* encoding)
        : toUtf8_("UTF-8", encoding), fromUtf8_(encoding, "UTF-8") {}

    void decode(std::string_view bytes, std::string& out) const override {
        const std::lock_guard lock(mutex_);
        const std::size_t start = out.size();
        std::size_t failedAt = 0;
        if (toUtf8_.convert(bytes, out, failedAt)) {
            scratch_.clear();
            if (fromUtf8_.convert(std::string_view(out).substr(start), scratch_, failedAt) &&
                scratch_ == bytes)
                return;
            out.resize(start);
        }
        appendRawText(bytes, out);
    }
    bool encodeText(std::string_view text, std::string& out, char32_t& missing) const override {
        const std::lock_guard lock(mutex_);
        std::size_t failedAt = 0;
        if (fromUtf8_.convert(text, out, failedAt))
            return true;
        missing = failedAt < text.size() ? nextCodePoint(text, failedAt) : 0;
        return false;
    }

private:
    mutable std::mutex mutex_;
    mutable Iconv toUtf8_;
    mutable Iconv fromUtf8_;
    mutable std::string scratch_;
};

// One converter per encoding, made at first use and kept.
std::shared_ptr<const TextConverter> converterFor(const std::string& encoding, bool oneByte) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const TextConverter>> converters;
    const std::lock_guard lock(mutex);
    const std::string key = encoding + (oneByte ? "/1" : "");
    if (const auto found = converters.find(key); found != converters.end())
        return found->second;
    std::shared_ptr<const TextConverter> converter;
    if (encoding.empty())
        converter = std::make_shared<BytesConverter>();
    else if (normalEncodingName(encoding) == "UTF8")
        converter = std::make_shared<Utf8Converter>();
    else if (oneByte)
        converter = TableConverter::make(encoding.c_str());
    else
        converter = IconvConverter::make(encoding.c_str());
    // A set the system cannot convert keeps its bytes.
    if (!converter)
        converter = std::make_shared<BytesConverter>();
    converters.emplace(key, converter);
    return converter;
}

} // namespace

std::string normalEncodingName(std::string_view name) {
    std::string result;
    for (const char ch : name) {
        if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z'))
            result.push_back(ch);
        else if (ch >= 'a' && ch <= 'z')
            result.push_back(static_cast<char>(ch - 'a' + 'A'));
    }
    return result;
}

CharacterSet::CharacterSet(QString name, int maxBytesPerCharacter,
                           std::shared_ptr<const TextConverter> converter, bool holdsBytes)
    : name_(std::move(name)), maxBytesPerCharacter_(maxBytesPerCharacter),
      converter_(std::move(converter)), utf8_(converter_->passesUtf8()), holdsBytes_(holdsBytes) {
}

CharacterSet::~CharacterSet() = default;

std::shared_ptr<const CharacterSet> CharacterSet::make(QString name, int maxBytesPerCharacter,
                                                       std::string_view encoding, bool oneByte,
                                                       bool holdsBytes) {
    return std::make_shared<CharacterSet>(std::move(name), maxBytesPerCharacter,
                                          converterFor(std::string(encoding), oneByte), holdsBytes);
}

bool CharacterSet::converts(std::string_view encoding) {
    return !encoding.empty() && Iconv("UTF-8", std::string(encoding).c_str()).ok();
}

std::optional<std::size_t> CharacterSet::encodedLength(std::string_view utf8,
                                                       char32_t& missing) const {
    if (utf8_)
        return utf8.size();
    std::string bytes;
    if (!converter_->encodeText(utf8, bytes, missing))
        return std::nullopt;
    return bytes.size();
}

void CharacterSet::decode(std::string_view bytes, std::string& out) const {
    converter_->decode(bytes, out);
}

bool CharacterSet::encode(std::string_view value, std::string& out) const {
    if (utf8_ || !isValidUtf8(value)) {
        out.append(rawTextBytes(value));
        return true;
    }
    char32_t missing = 0;
    return converter_->encodeText(value, out, missing);
}

} // namespace lirko
