/*
 * Parses the XML form in one pass with expat and gives nullopt for whatever it does not take, so
 * that the caller can turn to the full reader. read feeds chunks to the parser, whose callbacks
 * lead to start, text and end; these move place_ on and return false for anything out of order.
 * Cells go into writer_ by column, finished records into row_ and finished rows into packet_. A
 * refusal sets done_ and stops the parser; a stop request also sets stopped_, which read turns
 * into PacketReadStopped.
 */
#include "snapshot/QuickXmlPacketReader.h"

#include "core/Exceptions.h"
#include "data/dataset/FieldText.h"
#include "data/dataset/TextValue.h"
#include "snapshot/PacketReadStopped.h"
#include "snapshot/ValueText.h"
#include "snapshot/XmlPacketNames.h"

#include <QByteArray>
#include <QSet>
#include <cstring>
#include <expat.h>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace lirko::snapshot {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr int kQuickMaxScale =
    18; // as the full reader: the digits a 64-bit number has after its point

using std::string_view;

// A carriage return is not counted as a blank. read refuses content that holds one, so here it
// could only come from a character reference.
bool isBlank(string_view text) {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n')
            return false;
    }
    return true;
}

// A name this reader knows how every XML reader reads: ASCII, without a namespace prefix.
bool isPlainName(const char* name) {
    for (; *name != 0; ++name) {
        // expat hands names over in UTF-8, where each byte from 0x80 up belongs to a character
        // outside ASCII.
        const auto c = static_cast<unsigned char>(*name);
        if (c >= 0x80 || c == ':')
            return false;
    }
    return true;
}

// Serves one pass only: the parser and the state are not reset, and read moves packet_ out at the
// end. The parser holds a pointer to the object as its user data, so the object must stay where it
// is while it parses.
class QuickReader {
public:
    QuickReader(const std::atomic<bool>* stop, ValueChecks checks)
        : stop_(stop), checks_(checks), parser_(XML_ParserCreate("UTF-8"), &XML_ParserFree) {
        if (!parser_)
            throw std::bad_alloc();
        XML_Parser p = parser_.get();
        XML_SetUserData(p, this);
        XML_SetElementHandler(p, &QuickReader::onStart, &QuickReader::onEnd);
        XML_SetCharacterDataHandler(p, &QuickReader::onText);
        XML_SetXmlDeclHandler(p, &QuickReader::onDeclaration);
        // Markup the writer never writes goes to the full reader, which knows every rule of it.
        XML_SetCommentHandler(p, [](void* self, const XML_Char*) { give(self); });
        XML_SetProcessingInstructionHandler(
            p, [](void* self, const XML_Char*, const XML_Char*) { give(self); });
        XML_SetStartCdataSectionHandler(p, [](void* self) { give(self); });
        XML_SetStartDoctypeDeclHandler(p, [](void* self, const XML_Char*, const XML_Char*,
                                             const XML_Char*, int) { give(self); });
        XML_SetSkippedEntityHandler(p, [](void* self, const XML_Char*, int) { give(self); });
    }

    std::optional<DataPacket> read(const ReadChunk& readChunk) {
        XML_Parser p = parser_.get();
        std::size_t want = kChunkBytes;
        std::uint64_t fed = 0;
        bool first = true;
        for (;;) {
            // The chunk is read straight into expat's own buffer, which saves copying it there.
            void* buffer = XML_GetBuffer(p, static_cast<int>(want));
            if (buffer == nullptr)
                throw std::bad_alloc();
            char* bytes = static_cast<char*>(buffer);
            const std::size_t got = readChunk(bytes, want);
            // A byte order mark or a carriage return: the full reader's rules.
            if (first && got >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0)
                return std::nullopt;
            if (std::memchr(bytes, '\r', got) != nullptr)
                return std::nullopt;
            first = false;
            fed += got;
            // The empty chunk is still given to expat, marked as the last, so that a document cut
            // off inside an element counts as an error.
            const bool last = got == 0;
            if (XML_ParseBuffer(p, static_cast<int>(got), last ? XML_TRUE : XML_FALSE) !=
                XML_STATUS_OK) {
                // A refusal, a stop request and malformed XML all arrive here as a failed parse,
                // because giveUp stops the parser. stopped_ tells the request from the other two.
                if (stopped_)
                    throw PacketReadStopped{};
                return std::nullopt;
            }
            if (last)
                break;
            // A token longer than a chunk is scanned from its start again with each chunk:
            // the chunk grows with what is still unparsed, so the time stays linear.
            const auto parsed = static_cast<std::uint64_t>(XML_GetCurrentByteIndex(p));
            // Should the index be -1, the cast makes it a huge number and the comparison gives 0
            // instead of a wrapped difference.
            const std::uint64_t pending = fed > parsed ? fed - parsed : 0;
            // With 65536 bytes fed and an open token that began at byte 10000, 55536 are pending
            // and the next chunk is 111072 bytes. With 32768 or fewer pending it stays at 65536.
            // The upper bound keeps the size within the int that expat takes.
            want =
                pending > kChunkBytes / 2
                    ? static_cast<std::size_t>(std::min<std::uint64_t>(2 * pending, INT32_MAX / 2))
                    : kChunkBytes;
        }
        // packet_ leaves only when no handler has refused anything and the root was closed in its
        // proper place.
        if (done_ || place_ != Place::AfterRoot)
            return std::nullopt;
        return std::move(packet_);
    }

private:
    // Where the reader stands in the packet.
    enum class Place {
        // The path is BeforeRoot, BeforeFields, Fields (with Field for each one and back),
        // BeforeRows, Rows, AfterRows and AfterRoot, with Deleted and AfterDeleted before
        // AfterRoot when that element is there. Within a row it is RowCells, with Value or Null
        // for each cell and back, and then OldCells and AfterOld if old values follow.
        BeforeRoot,
        BeforeFields,
        Fields,
        Field,
        BeforeRows,
        Rows,
        RowCells,
        OldCells,
        AfterOld,
        Value,
        Null,
        AfterRows,
        Deleted,
        AfterDeleted,
        AfterRoot,
    };

    static QuickReader& of(void* self) { return *static_cast<QuickReader*>(self); }

    // Hands the content to the full reader: nothing further is parsed.
    static void give(void* self) { of(self).giveUp(); }
    void giveUp() {
        // expat may still deliver an event after it was stopped, such as the end of an empty
        // element. done_ keeps the handlers from acting on it and the parser from being stopped
        // twice.
        if (!done_) {
            done_ = true;
            XML_StopParser(parser_.get(), XML_FALSE);
        }
    }

    void stopWhenAsked() {
        // This stops only the parser: the handler that called it runs on to its end, and read
        // throws afterwards. Relaxed order is enough, as nothing else is read on the strength of
        // the flag.
        if (stop_ != nullptr && stop_->load(std::memory_order_relaxed)) {
            stopped_ = true;
            giveUp();
        }
    }

    static void onDeclaration(void* self, const XML_Char* version, const XML_Char* encoding, int) {
        // The parser was created for UTF-8 whatever the declaration says, so text in another
        // encoding would be misread if it were let through. A declaration without an encoding is
        // taken.
        if (version == nullptr || std::strcmp(version, "1.0") != 0 ||
            (encoding != nullptr && QByteArray(encoding).toUpper() != "UTF-8"))
            give(self);
    }

    // The attributes as pairs of name and value; false when one is not plain, or the tag holds
    // a line end or a tab that a reader would turn into a blank.
    bool plainAttributes(const XML_Char** attributes) {
        if (*attributes == nullptr)
            return true;
        for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
            // Comparing five characters also turns away a name that merely begins with xmlns.
            if (!isPlainName(a[0]) || std::strncmp(a[0], "xmlns", 5) == 0)
                return false;
        }
        int offset = 0;
        int size = 0;
        // expat has already made a raw tab or line end in a value a blank, so the values no longer
        // show it and the bytes of the tag itself are searched. A tab between two attributes is
        // refused as well, while one written as a character reference passes.
        const char* context = XML_GetInputContext(parser_.get(), &offset, &size);
        const int length = XML_GetCurrentByteCount(parser_.get());
        // A tag that does not lie wholly within the context cannot be searched, so it is refused.
        if (context == nullptr || length <= 0 || offset + length > size)
            return false;
        const string_view tag(context + offset, static_cast<std::size_t>(length));
        return tag.find_first_of("\t\n") == string_view::npos;
    }

    static const char* attribute(const XML_Char** attributes, const char* name) {
        for (; *attributes != nullptr; attributes += 2) {
            if (std::strcmp(attributes[0], name) == 0)
                return attributes[1];
        }
        return nullptr;
    }

    static std::optional<std::int64_t> integer(const char* text, std::int64_t min,
                                               std::int64_t max) {
        // An absent attribute, an unreadable number and one out of range all give nullopt, so
        // callers need a single test.
        if (text == nullptr)
            return std::nullopt;
        const auto value = parseInt(text);
        if (!value || *value < min || *value > max)
            return std::nullopt;
        return value;
    }

    static std::optional<bool> boolean(const char* text) {
        // Only the exact words count: TRUE, 1 or an absent attribute give nullopt.
        if (text != nullptr && std::strcmp(text, "true") == 0)
            return true;
        if (text != nullptr && std::strcmp(text, "false") == 0)
            return false;
        return std::nullopt;
    }

    static void onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        QuickReader& r = of(self);
        if (!r.done_ && !r.start(name, attributes))
            r.giveUp();
    }

    static void onEnd(void* self, const XML_Char* name) {
        QuickReader& r = of(self);
        if (!r.done_ && !r.end(name))
            r.giveUp();
    }

    static void onText(void* self, const XML_Char* text, int length) {
        QuickReader& r = of(self);
        if (!r.done_ && !r.text(string_view(text, static_cast<std::size_t>(length))))
            r.giveUp();
    }

    bool start(const char* name, const XML_Char** attributes) {
        if (!plainAttributes(attributes))
            return false;
        // Several cases move place_ before they check the name. That is allowed because a false
        // result ends the whole parse, so the new place is not used.
        switch (place_) {
        case Place::BeforeRoot:
            if (std::strcmp(name, "LirkoDataPacket") != 0)
                return false;
            place_ = Place::BeforeFields;
            return rootAttributes(attributes);
        case Place::BeforeFields:
            place_ = Place::Fields;
            return std::strcmp(name, "Fields") == 0;
        case Place::Fields:
            place_ = Place::Field;
            return std::strcmp(name, "Field") == 0 && field(attributes);
        case Place::BeforeRows:
            place_ = Place::Rows;
            return std::strcmp(name, "Rows") == 0;
        case Place::AfterRows:
            place_ = Place::Deleted;
            rowNumber_ = 0;
            return std::strcmp(name, "Deleted") == 0;
        case Place::Rows:
        case Place::Deleted:
            return std::strcmp(name, "R") == 0 && rowStart(attributes);
        case Place::RowCells:
        case Place::OldCells:
            return cellStart(name, attributes);
        // Nothing may begin inside a field, a value or a null, nor after the old values, the
        // deleted rows or the root.
        default:
            return false;
        }
    }

    bool rootAttributes(const XML_Char** attributes) {
        // The version has to be there and lie between 1 and kXmlPacketVersion. The other two
        // attributes are optional, but an lcid that is there and cannot be read refuses the
        // packet.
        const auto version = integer(attribute(attributes, "version"), 1, INT32_MAX);
        if (!version || *version > kXmlPacketVersion)
            return false;
        if (const char* lcid = attribute(attributes, "lcid")) {
            const auto value = integer(lcid, INT32_MIN, INT32_MAX);
            if (!value)
                return false;
            packet_.lcid = static_cast<int>(*value);
        }
        if (const char* statement = attribute(attributes, "statement"))
            packet_.statement = QString::fromUtf8(statement);
        return true;
    }

    bool field(const XML_Char** attributes) {
        // The flag is looked at before fields 0, 1024, 2048 and so on, since no row starts here to
        // do it.
        if (packet_.fields.size() % 1024 == 0)
            stopWhenAsked();
        FieldDef def;
        const char* name = attribute(attributes, "name");
        if (name == nullptr || *name == 0)
            return false;
        def.name = QString::fromUtf8(name);
        // Names that differ only in case count as duplicates: after Name, a field NAME folds to
        // the same text and is refused.
        QString folded = def.name.toCaseFolded();
        if (foldedNames_.contains(folded))
            return false;
        foldedNames_.insert(std::move(folded));
        const char* type = attribute(attributes, "type");
        if (type == nullptr)
            return false;
        const QString typeText = QString::fromUtf8(type);
        def.type = fieldTypeFromIdentifier(typeText);
        // ftUnknown is taken only when the text is that type's own identifier; other text that
        // maps to it is refused.
        if (def.type == FieldType::ftUnknown && typeText != fieldTypeIdentifier(def.type))
            return false;
        const auto size = integer(attribute(attributes, "size"), 0, INT32_MAX);
        const auto precision = integer(attribute(attributes, "precision"), 0, INT32_MAX);
        const auto scale = integer(attribute(attributes, "scale"), 0, INT32_MAX);
        const auto required = boolean(attribute(attributes, "required"));
        const auto readOnly = boolean(attribute(attributes, "readOnly"));
        // All five attributes have to be there; this reader assumes no default for them.
        if (!size || !precision || !scale || !required || !readOnly)
            return false;
        def.size = static_cast<int>(*size);
        def.precision = static_cast<int>(*precision);
        def.scale = static_cast<int>(*scale);
        def.required = *required;
        def.readOnly = *readOnly;
        if (checks_ == ValueChecks::AsTyped && isScaledType(def.type) && def.scale > kQuickMaxScale)
            return false;
        packet_.fields.push_back(std::move(def));
        // codecs_ grows in step with the fields: the entry at an index belongs to the field at
        // that index, and its size is the number of cells each record must have.
        codecs_.push_back(valueCodec(packet_.fields.back()));
        return true;
    }

    bool rowStart(const XML_Char** attributes) {
        stopWhenAsked();
        ++rowNumber_;
        deleted_ = place_ == Place::Deleted;
        row_ = Row{};
        cell_ = 0;
        // A live row without attributes gets no change record. A deleted row must have one,
        // because end stores its values in row_.change->original.
        if (*attributes != nullptr) {
            if (!change(attributes))
                return false;
        } else if (deleted_) {
            return false;
        }
        place_ = Place::RowCells;
        return true;
    }

    bool change(const XML_Char** attributes) {
        auto change = std::make_unique<RowChange>();
        const char* kind = attribute(attributes, "change");
        if (kind == nullptr)
            return false;
        // The kind has to agree with the list the row stands in: deleted among the deleted rows,
        // and modified, inserted or unchanged among the others.
        if (deleted_ && std::strcmp(kind, "deleted") == 0)
            change->status = RowStatus::Deleted;
        else if (!deleted_ && std::strcmp(kind, "modified") == 0)
            change->status = RowStatus::Modified;
        else if (!deleted_ && std::strcmp(kind, "inserted") == 0)
            change->status = RowStatus::Inserted;
        else if (!deleted_ && std::strcmp(kind, "unchanged") == 0)
            change->status = RowStatus::Unchanged;
        else
            return false;
        const auto sequence = integer(attribute(attributes, "sequence"), 0, INT64_MAX);
        if (!sequence)
            return false;
        change->sequence = static_cast<std::uint64_t>(*sequence);
        // Changed rows of both lists share one set of numbers, so a deleted row cannot repeat the
        // number of a modified one. Unchanged rows are not entered and may repeat a number.
        if (change->status != RowStatus::Unchanged && !sequences_.insert(change->sequence).second)
            return false;
        if (const char* marks = attribute(attributes, "assigned")) {
            const string_view text(marks);
            // There is one mark for each column: with three fields, 101 appends true, false, true,
            // while 10 is refused for its length.
            if (text.size() != codecs_.size())
                return false;
            change->assigned.reserve(codecs_.size());
            for (const char mark : text) {
                if (mark != '0' && mark != '1')
                    return false;
                change->assigned.push_back(mark == '1');
            }
        }
        row_.change = std::move(change);
        return true;
    }

    bool cellStart(const char* name, const XML_Char** attributes) {
        const std::size_t columns = codecs_.size();
        // cell_ is the number of finished cells and so also the index of the next one. Equal to
        // the column count, it means the record is full, and a further V or N is refused here.
        if (cell_ == columns) {
            // All cells are there: only the old values of a changed row may follow.
            if (place_ != Place::RowCells || !row_.change || deleted_ ||
                std::strcmp(name, "Old") != 0 || *attributes != nullptr)
                return false;
            // The current values are complete, so their record is taken before the same writer
            // starts on the old values, again from column 0.
            row_.current = writer_->finish();
            place_ = Place::OldCells;
            cell_ = 0;
            return true;
        }
        // A wide row is also checked before cells 1023, 2047 and so on; a narrower one relies on
        // the check at its start.
        if (cell_ % 1024 == 1023)
            stopWhenAsked();
        // place_ is about to become Null or Value, and cellDone has to lead back to the current or
        // the old values, whichever this cell belongs to.
        cellPlace_ = place_;
        if (std::strcmp(name, "N") == 0) {
            place_ = Place::Null;
            return *attributes == nullptr;
        }
        if (std::strcmp(name, "V") != 0)
            return false;
        const ValueCodec codec = codecs_[cell_];
        base64_ = codec == ValueCodec::Binary;
        if (*attributes != nullptr) {
            // The only attribute a cell may have is encoding with the value base64, and only on a
            // text field. Binary fields are decoded from base64 without being marked, and
            // attributes[2] is set when there is a second attribute.
            if (codec != ValueCodec::Text || attributes[2] != nullptr ||
                std::strcmp(attributes[0], "encoding") != 0 ||
                std::strcmp(attributes[1], "base64") != 0)
                return false;
            base64_ = true;
        }
        // expat may deliver one value in several pieces, so text gathers them in raw_ and the
        // value is parsed at its end tag.
        raw_.clear();
        place_ = Place::Value;
        return true;
    }

    bool text(string_view text) {
        if (place_ == Place::Value) {
            raw_.append(text);
            if (codecs_[cell_] == ValueCodec::Text && !base64_) {
                // A text far beyond its field's size is refused before the rest is read.
                const int size = packet_.fields[cell_].size;
                // UTF-8 takes at most four bytes for a character, which gives a rough bound: with
                // size 10, 43 bytes pass (43 / 4 is 10) and 44 are refused. checkTextFits judges
                // the full text at the end tag. A size of 0 sets no bound here.
                return checks_ != ValueChecks::AsTyped || size <= 0 ||
                       raw_.size() / 4 <= static_cast<std::size_t>(size);
            }
            return true;
        }
        // Blanks between elements, as they stand in the file (not written as references); a
        // null holds nothing at all.
        return place_ != Place::Null && isBlank(text) &&
               XML_GetCurrentByteCount(parser_.get()) == static_cast<int>(text.size());
    }

    bool end(const char* name) {
        (void)name; // expat pairs every end with its start
        switch (place_) {
        case Place::Field:
            place_ = Place::Fields;
            return true;
        case Place::Fields:
            // The number of columns is known only now. Rows can be reached only through this step,
            // so the cell code uses writer_ without testing it.
            writer_.emplace(static_cast<int>(packet_.fields.size()));
            writer_->setFieldNames(fieldNames(packet_.fields));
            place_ = Place::BeforeRows;
            return true;
        case Place::Null:
            writer_->setNull(static_cast<int>(cell_));
            return cellDone();
        case Place::Value:
            return value() && cellDone();
        case Place::OldCells:
            // Too few old values are refused here, too many in cellStart. row_.change exists, as
            // cellStart enters OldCells only for a row that has one.
            if (cell_ != codecs_.size())
                return false;
            row_.change->original = writer_->finish();
            place_ = Place::AfterOld;
            return true;
        case Place::RowCells:
            if (cell_ != codecs_.size())
                return false;
            // A deleted row has a single record, and it counts as the original values;
            // row_.current is not set for it.
            if (deleted_)
                row_.change->original = writer_->finish();
            else
                row_.current = writer_->finish();
            return rowDone();
        // This is the end of the row itself: its current values were stored when Old began, its
        // original ones when Old ended.
        case Place::AfterOld:
            return rowDone();
        case Place::Rows:
            place_ = Place::AfterRows;
            return true;
        case Place::Deleted:
            place_ = Place::AfterDeleted;
            return true;
        // The root may close right after Rows, so a packet without deleted rows can leave the
        // Deleted element out.
        case Place::AfterRows:
        case Place::AfterDeleted:
            place_ = Place::AfterRoot;
            return true;
        // A root that closes before its fields or its rows have been read ends here and is
        // refused.
        default:
            return false;
        }
    }

    bool cellDone() {
        ++cell_;
        place_ = cellPlace_;
        return true;
    }

    bool rowDone() {
        // Old values are required of a modified row only; an inserted or unchanged row with a
        // change record may have them or not.
        if (row_.change && row_.change->status == RowStatus::Modified && !row_.change->original)
            return false;
        (deleted_ ? packet_.deleted : packet_.rows).push_back(std::move(row_));
        place_ = deleted_ ? Place::Deleted : Place::Rows;
        return true;
    }

    template <typename Check> bool fits(const Check& check) {
        // Under FormatOnly the check is not run at all. Otherwise its exception becomes a refusal,
        // which leaves the error to the full reader.
        if (checks_ == ValueChecks::FormatOnly)
            return true;
        try {
            check(packet_.fields[cell_]);
        } catch (const Exception&) {
            return false;
        }
        return true;
    }

    bool value() {
        const int column = static_cast<int>(cell_);
        const ValueCodec codec = codecs_[cell_];
        if (base64_) {
            if (!isAscii(raw_))
                return false;
            // Aborting on errors makes a stray character a refusal, where Qt would otherwise skip
            // it. fromRawData only points into raw_, which does not change while it is decoded.
            const auto decoded = QByteArray::fromBase64Encoding(
                QByteArray::fromRawData(raw_.data(), static_cast<qsizetype>(raw_.size())),
                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return false;
            const string_view bytes(decoded.decoded.constData(),
                                    static_cast<std::size_t>(decoded.decoded.size()));
            // Text that came as base64 has to fit its field just as plain text does, judged by the
            // decoded bytes. Binary values have no such check here.
            if (codec == ValueCodec::Text &&
                !fits([&](const FieldDef& def) { checkTextFits(def, bytes); }))
                return false;
            writer_->setBytes(column, bytes);
            return true;
        }
        if (codec == ValueCodec::Text) {
            if (!fits([&](const FieldDef& def) { checkTextFits(def, raw_); }))
                return false;
            writer_->setBytes(column, raw_);
            return true;
        }
        // The remaining codecs are written in ASCII alone, so other bytes are refused before a
        // parser sees them.
        if (!isAscii(raw_))
            return false;
        switch (codec) {
        case ValueCodec::Int:
            // The parse result is tested first, so fits reads the number only when there is one.
            if (const auto value = parseInt(raw_);
                value && fits([&](const FieldDef& def) { checkIntegerFits(def, *value); })) {
                writer_->setInt(column, *value);
                return true;
            }
            return false;
        case ValueCodec::Double:
            if (const auto value = parseDouble(raw_)) {
                writer_->setDouble(column, *value);
                return true;
            }
            return false;
        case ValueCodec::Single:
            // Singles have a parser of their own but are stored as doubles. Neither kind goes
            // through fits.
            if (const auto value = parseSingle(raw_)) {
                writer_->setDouble(column, *value);
                return true;
            }
            return false;
        case ValueCodec::DateTime:
            if (const auto value = parseDateTime(raw_);
                value && fits([&](const FieldDef& def) { checkValueFits(def, *value); })) {
                writer_->setDateTime(column, *value);
                return true;
            }
            return false;
        // Text and binary values have already returned above.
        default:
            return false;
        }
    }

    static bool isAscii(string_view text) {
        for (const char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        }
        return true;
    }

    const std::atomic<bool>* stop_;
    const ValueChecks checks_;
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser_;
    bool done_ = false;    // given up or stopped: the handlers do nothing more
    bool stopped_ = false; // told to stop
    Place place_ = Place::BeforeRoot;
    Place cellPlace_ = Place::RowCells; // the cells a value belongs to
    DataPacket packet_;
    std::vector<ValueCodec> codecs_;
    std::optional<RecordWriter> writer_;
    std::unordered_set<std::uint64_t> sequences_;
    QSet<QString> foldedNames_;
    Row row_;              // the row being read
    bool deleted_ = false; // of the deleted rows
    std::size_t cell_ = 0; // the cell being read of the row's or its old values
    bool base64_ = false;
    int rowNumber_ = 0;
    std::string raw_; // the text of the value being read
};

} // namespace

std::optional<DataPacket> readQuickXmlPacket(const ReadChunk& read, const std::atomic<bool>* stop,
                                             ValueChecks checks) {
    // Each call makes a new reader, as a finished or stopped parser cannot start over. After
    // nullopt the chunks read so far are used up, so the full reader has to be given the content
    // from its first byte.
    return QuickReader(stop, checks).read(read);
}

} // namespace lirko::snapshot
