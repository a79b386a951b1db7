/*
 * Turns a database character set id, or the name of an encoding, into a shared CharacterSet that
 * is built on first use and then kept for the whole process. Both lookups draw on one fixed table,
 * and each has its own cache behind a common mutex. An id outside the table still gets a set, one
 * that keeps the bytes as they are, whereas a name nobody knows gives nullptr and is not cached.
 */
#include "data/firebird/FbCharacterSets.h"

#include <map>
#include <mutex>
#include <string>

namespace lirko::firebird {
namespace {

constexpr int kOctetsId = 1;

struct SetInfo {
    int id;
    const char* name;
    // The most bytes one character can take, 4 for UTF8; exactly 1 also makes the set count as
    // single-byte in the lookups below.
    int bytesPerCharacter;
    const char* encoding; // iconv's name; "" for no conversion, "UTF-8" for UTF-8 itself
};

// The database's character sets (RDB$CHARACTER_SETS).
constexpr SetInfo kSets[] = {
    {0, "NONE", 1, "UTF-8"},
    {kOctetsId, "OCTETS", 1, ""},
    {2, "ASCII", 1, "ASCII"},
    {3, "UNICODE_FSS", 3, "UTF-8"},
    {4, "UTF8", 4, "UTF-8"},
    {5, "SJIS_0208", 2, "SJIS"},
    {6, "EUCJ_0208", 2, "EUC-JP"},
    {9, "DOS737", 1, "CP737"},
    {10, "DOS437", 1, "CP437"},
    {11, "DOS850", 1, "CP850"},
    {12, "DOS865", 1, "CP865"},
    {13, "DOS860", 1, "CP860"},
    {14, "DOS863", 1, "CP863"},
    {15, "DOS775", 1, "CP775"},
    {16, "DOS858", 1, "CP858"},
    {17, "DOS862", 1, "CP862"},
    {18, "DOS864", 1, "CP864"},
    {19, "NEXT", 1, "NEXTSTEP"},
    {21, "ISO8859_1", 1, "ISO-8859-1"},
    {22, "ISO8859_2", 1, "ISO-8859-2"},
    {23, "ISO8859_3", 1, "ISO-8859-3"},
    {34, "ISO8859_4", 1, "ISO-8859-4"},
    {35, "ISO8859_5", 1, "ISO-8859-5"},
    {36, "ISO8859_6", 1, "ISO-8859-6"},
    {37, "ISO8859_7", 1, "ISO-8859-7"},
    {38, "ISO8859_8", 1, "ISO-8859-8"},
    {39, "ISO8859_9", 1, "ISO-8859-9"},
    {40, "ISO8859_13", 1, "ISO-8859-13"},
    {44, "KSC_5601", 2, "EUC-KR"},
    {45, "DOS852", 1, "CP852"},
    {46, "DOS857", 1, "CP857"},
    {47, "DOS861", 1, "CP861"},
    {48, "DOS866", 1, "CP866"},
    {49, "DOS869", 1, "CP869"},
    {50, "CYRL", 1, ""},
    {51, "WIN1250", 1, "CP1250"},
    {52, "WIN1251", 1, "CP1251"},
    {53, "WIN1252", 1, "CP1252"},
    {54, "WIN1253", 1, "CP1253"},
    {55, "WIN1254", 1, "CP1254"},
    {56, "BIG_5", 2, "BIG5"},
    {57, "GB_2312", 2, "EUC-CN"},
    {58, "WIN1255", 1, "CP1255"},
    {59, "WIN1256", 1, "CP1256"},
    {60, "WIN1257", 1, "CP1257"},
    {63, "KOI8R", 1, "KOI8-R"},
    {64, "KOI8U", 1, "KOI8-U"},
    {65, "WIN1258", 1, "CP1258"},
    {66, "TIS620", 1, "TIS-620"},
    {67, "GBK", 2, "GBK"},
    {68, "CP943C", 2, "IBM943"},
    {69, "GB18030", 4, "GB18030"},
};

// Matches either the database's name or iconv's, both in normal form, and the first entry in table
// order wins. NONE answers only to its own name: without the id test its UTF-8 encoding would
// catch a request for UTF-8 before the real Unicode sets.
const SetInfo* setByName(std::string_view name) {
    const std::string wanted = normalEncodingName(name);
    for (const SetInfo& set : kSets) {
        if (normalEncodingName(set.name) == wanted ||
            (set.id != 0 && normalEncodingName(set.encoding) == wanted))
            return &set;
    }
    return nullptr;
}

// Guards the caches inside both lookup functions, which connections on different threads may fill
// at the same time.
std::mutex registryMutex;

} // namespace

std::shared_ptr<const CharacterSet> characterSetById(int id) {
    const std::lock_guard lock(registryMutex);
    static std::map<int, std::shared_ptr<const CharacterSet>> sets;
    if (const auto found = sets.find(id); found != sets.end())
        return found->second;
    std::shared_ptr<const CharacterSet> set;
    for (const SetInfo& info : kSets) {
        if (info.id == id) {
            set = CharacterSet::make(QString::fromLatin1(info.name), info.bytesPerCharacter,
                                     info.encoding, info.bytesPerCharacter == 1,
                                     info.id == kOctetsId);
        }
    }
    // A set this table does not know (one defined in the database itself) keeps its bytes.
    if (!set) {
        set = CharacterSet::make(QStringLiteral("CHARACTER SET %1").arg(id), 1, {}, true);
    }
    // Sets made up for unknown ids are cached too, so a later call with the same id shares the
    // object.
    sets.emplace(id, set);
    return set;
}

std::shared_ptr<const CharacterSet> noneCharacterSet(std::string_view encoding) {
    std::string iconvName;
    bool oneByte = false;
    if (const SetInfo* set = setByName(encoding)) {
        iconvName = set->encoding;
        // NONE is one byte per character in the table but is read as UTF-8, so it must not pass
        // for a single-byte encoding.
        oneByte = set->bytesPerCharacter == 1 && set->id != 0;
        // OCTETS and CYRL are in the table without an encoding to convert with, so they cannot
        // serve for NONE.
        if (iconvName.empty())
            return nullptr;
    } else {
        iconvName = std::string(encoding);
        if (!CharacterSet::converts(iconvName))
            return nullptr;
    }
    const std::lock_guard lock(registryMutex);
    static std::map<std::string, std::shared_ptr<const CharacterSet>> sets;
    // Spellings of one table entry share a set: WIN1252 and CP1252 both lead to the key
    // "CP1252/1".
    const std::string key = iconvName + (oneByte ? "/1" : "");
    if (const auto found = sets.find(key); found != sets.end())
        return found->second;
    auto set = CharacterSet::make(QStringLiteral("NONE"), 1, iconvName, oneByte);
    sets.emplace(key, set);
    return set;
}

} // namespace lirko::firebird
