#pragma once

#include "core/foundation/FixedDecimal.h"
#include "core/io/Archive.h"
#include "core/io/KeyedField.h"
#include "core/io/StoredBlock.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

namespace Misc::Serialization
{

// One stored field of a record: how it is written, how it is read and the
// file version it came with. A record lists its fields once, in file
// order, and both its Write and its Read run over the list: a field added
// to the format is one more row, with its version beside it.
//
// Reads follow the archive's rules: a missing key throws the archive's
// reading error; a value that does not parse leaves the field as it was,
// and the row's read answers false. A file older than the field's version
// does not hold it; the field then keeps its value, or the row's older
// step runs: it sets the value older files imply, or reads the form they
// stored it in.
//
// `key` is the key the row writes and reads; a field object that keeps its
// own key may give it too, for messages only.
template <class Owner> struct SStoredField
{
    const char* key;
    uint32_t since;
    bool (*write)(IArchive& archive, Owner& owner, const char* key);
    bool (*read)(IArchive& archive, Owner& owner, const char* key);
    void (*older)(IArchive& archive, Owner& owner) = nullptr;
};

namespace Detail
{
// Calls step(0), step(1), ... in order until one answers false; answers
// whether every call answered true. The calls are unrolled in the caller:
// with a step forced inline, each one sees its index as a constant.
template <class Step, size_t... Index>
__attribute__((always_inline)) inline bool EachIndexWhile(Step&& step, std::index_sequence<Index...>)
{
    return (step(Index) && ...);
}
} // namespace Detail

// Writes the fields in order; false when a write failed (the archive also
// keeps the failure, so that its Close reports it).
template <class Owner, size_t Count>
bool WriteFields(IArchive& archive, Owner& owner, const SStoredField<Owner> (&fields)[Count])
{
    bool written = true;
    for (const SStoredField<Owner>& field : fields)
        written = field.write(archive, owner, field.key) && written;
    return written;
}

// Writes the fields in order up to the first write that fails; false
// then, with the fields after it left out. For records whose reader
// requires every field: what follows a failed line means nothing to it.
// Unrolled in the caller as reads are, so that where the table is seen
// each row's write is a direct call (an entity's record is written once
// per entity of a world).
template <class Owner, size_t Count>
inline bool WriteFieldsWhileWritten(IArchive& archive, Owner& owner,
                                    const SStoredField<Owner> (&fields)[Count])
{
    auto write = [&](size_t index) __attribute__((always_inline))
    {
        return fields[index].write(archive, owner, fields[index].key);
    };
    return Detail::EachIndexWhile(write, std::make_index_sequence<Count>());
}

// The same for an archive that may be of an older version: the fields
// that version does not hold are left out, so that the archive gets that
// version's layout.
template <class Owner, size_t Count>
bool WriteFieldsOfArchiveVersion(IArchive& archive, Owner& owner, const SStoredField<Owner> (&fields)[Count])
{
    const uint32_t version = archive.GetVersion();
    bool written = true;
    for (const SStoredField<Owner>& field : fields)
    {
        if (IArchive::VersionHolds(version, field.since))
            written = field.write(archive, owner, field.key) && written;
    }
    return written;
}

// Reads the fields the archive's version holds, in order, and answers the
// index of the first whose value did not read (Count when all did). With
// `stopAtUnreadable` the fields after that one are left unread. The
// version is asked once: a record is read field by field, and asking the
// archive (through a handle, two virtual calls) for every field costs the
// load measurably.
template <class Owner, size_t Count>
inline size_t ReadFieldsUntil(IArchive& archive, Owner& owner, const SStoredField<Owner> (&fields)[Count],
                              bool stopAtUnreadable)
{
    // A table whose rows all came with the format asks no version: where
    // the table is seen, the test folds away with the call. The test is
    // unrolled too: a loop over a long table is left a loop, which reads
    // the table row by row for every record.
    auto cameWithTheFormat = [&](size_t index) __attribute__((always_inline))
    {
        return fields[index].since == 0;
    };
    const bool versioned = !Detail::EachIndexWhile(cameWithTheFormat, std::make_index_sequence<Count>());
    const uint32_t version = versioned ? archive.GetVersion() : 0;
    size_t unreadable = Count;
    // One step per row, false to stop. The steps are forced inline and the
    // function is marked inline: where the table is seen, each row's read is
    // then a direct call. Left to the compiler, the steps of a long table, or
    // of a class template's table, called each row through the table.
    auto step = [&](size_t index) __attribute__((always_inline))
    {
        const SStoredField<Owner>& field = fields[index];
        if (IArchive::VersionHolds(version, field.since))
        {
            if (!field.read(archive, owner, field.key) && unreadable == Count)
            {
                unreadable = index;
                return !stopAtUnreadable;
            }
        }
        else if (field.older != nullptr)
            field.older(archive, owner);
        return true;
    };
    // Unrolled, in the caller's body.
    static_cast<void>(Detail::EachIndexWhile(step, std::make_index_sequence<Count>()));
    return unreadable;
}

// Reads the fields the archive's version holds, in order; a value that
// does not read leaves its field and the read goes on.
template <class Owner, size_t Count>
void ReadFields(IArchive& archive, Owner& owner, const SStoredField<Owner> (&fields)[Count])
{
    static_cast<void>(ReadFieldsUntil(archive, owner, fields, false));
}

// Reads the fields until a value does not read; false then, with the
// fields after it left unread.
template <class Owner, size_t Count>
bool ReadFieldsWhileReadable(IArchive& archive, Owner& owner, const SStoredField<Owner> (&fields)[Count])
{
    return ReadFieldsUntil(archive, owner, fields, true) == Count;
}

// Reads fields that all must read: for the first value that does not,
// `unreadable` is called with its key (and throws the record's error).
template <class Owner, size_t Count>
void ReadRequiredFields(IArchive& archive, Owner& owner, const SStoredField<Owner> (&fields)[Count],
                        void (*unreadable)(const char* key))
{
    const size_t index = ReadFieldsUntil(archive, owner, fields, true);
    if (index != Count)
        unreadable(fields[index].key != nullptr ? fields[index].key : "");
}

namespace StoredField
{

template <class Member> struct SMemberOf;
template <class Owner, class Value> struct SMemberOf<Value Owner::*>
{
    using OwnerType = Owner;
    using ValueType = Value;
};
template <auto Member> using OwnerOf = typename SMemberOf<decltype(Member)>::OwnerType;

// What a row writes: the member itself, or what a getter of the owner
// answers where the owner works its stored value out (a joint kind's pivot
// from its matrices). Reads always go to the member.
template <auto Source, class Owner> decltype(auto) ValueOf(Owner& owner)
{
    if constexpr (std::is_member_function_pointer_v<decltype(Source)>)
        return (owner.*Source)();
    else
        return (owner.*Source);
}

// "-Key value" with a float, six decimals.
template <auto Member, auto Source = Member>
constexpr SStoredField<OwnerOf<Member>> Float(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.WriteKeyFloat(name, ValueOf<Source>(owner)); },
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.ReadKeyFloat(name, owner.*Member); }};
}

// "-Key n" with a whole number: written as a long, read back as the
// unsigned value it is.
template <auto Member>
constexpr SStoredField<OwnerOf<Member>> WholeNumber(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.WriteKeyLong(name, static_cast<int32_t>(owner.*Member)); },
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.ReadKeyUInt(name, owner.*Member); }};
}

// "-Key n" with a signed whole number of the Int kind.
template <auto Member> constexpr SStoredField<OwnerOf<Member>> Signed(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.WriteKeyInt(name, owner.*Member); },
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.ReadKeyInt(name, owner.*Member); }};
}

// "-Key 0|1".
template <auto Member, auto Source = Member>
constexpr SStoredField<OwnerOf<Member>> Bool(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.WriteKeyBool(name, ValueOf<Source>(owner)); },
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.ReadKeyBool(name, owner.*Member); }};
}

// The same with a default: reading sets it first, so that a value that
// does not parse leaves it; files older than the field take it too.
template <auto Member, bool Default>
constexpr SStoredField<OwnerOf<Member>> DefaultedBool(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.WriteKeyBool(name, owner.*Member); },
            [](IArchive& archive, Owner& owner, const char* name)
            {
                owner.*Member = Default;
                return archive.ReadKeyBool(name, owner.*Member);
            },
            [](IArchive&, Owner& owner) { owner.*Member = Default; }};
}

// "-Key text" with narrow (UTF-8) text.
template <auto Member> constexpr SStoredField<OwnerOf<Member>> Text(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.WriteKeyString(name, owner.*Member); },
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.ReadKeyString(name, owner.*Member); }};
}

// "-Key text" with wide text.
template <auto Member> constexpr SStoredField<OwnerOf<Member>> WideText(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.WriteKeyWString(name, owner.*Member); },
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.ReadKeyWString(name, owner.*Member); }};
}

// The same, emptied before it is read; files older than the field leave it
// empty.
template <auto Member>
constexpr SStoredField<OwnerOf<Member>> ClearedWideText(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.WriteKeyWString(name, owner.*Member); },
            [](IArchive& archive, Owner& owner, const char* name)
            {
                (owner.*Member).clear();
                return archive.ReadKeyWString(name, owner.*Member);
            },
            [](IArchive&, Owner& owner) { (owner.*Member).clear(); }};
}

// "-Key n" with an unsigned whole number of the ULong kind.
template <auto Member> constexpr SStoredField<OwnerOf<Member>> Unsigned(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.WriteKeyULong(name, owner.*Member); },
            [](IArchive& archive, Owner& owner, const char* name)
            { return archive.ReadKeyULong(name, owner.*Member); }};
}

// A field object that writes and reads itself under its own key
// (CKeyedField, CTextValue, ...), or a record held as a field (a data bag,
// a fog), whose Read throws on failure and answers nothing: its row then
// reads true. `key`, when given, is that key, for messages.
template <auto Member>
constexpr SStoredField<OwnerOf<Member>> Object(const char* key = nullptr, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char*) { return (owner.*Member).Write(archive); },
            [](IArchive& archive, Owner& owner, const char*)
            {
                if constexpr (std::is_void_v<decltype((owner.*Member).Read(archive))>)
                {
                    (owner.*Member).Read(archive);
                    return true;
                }
                else
                    return (owner.*Member).Read(archive);
            }};
}
template <auto Member> constexpr SStoredField<OwnerOf<Member>> Object(uint32_t since)
{
    return Object<Member>(nullptr, since);
}

// A vector stored as a CVectorField under the key given: read into the
// member (a CVector, or a CVectorField), which changes only when every
// number read, and written from what `Source` answers.
template <auto Member, auto Source = Member>
constexpr SStoredField<OwnerOf<Member>> Vector(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            {
                const CVector& value = ValueOf<Source>(owner);
                return CVectorField(value.x, value.y, value.z, name).Write(archive);
            },
            [](IArchive& archive, Owner& owner, const char* name)
            {
                CVector& target = owner.*Member;
                CVectorField value(target.x, target.y, target.z, name);
                if (!value.Read(archive))
                    return false;
                target = value;
                return true;
            }};
}

// How an Accessed row stores its value under its key.
struct SFloatValue
{
    using Type = float;
    static bool Write(IArchive& archive, const char* key, float value)
    {
        return archive.WriteKeyFloat(key, value);
    }
    static bool Read(IArchive& archive, const char* key, float& value)
    {
        return archive.ReadKeyFloat(key, value);
    }
};
struct SBoolValue
{
    using Type = bool;
    static bool Write(IArchive& archive, const char* key, bool value)
    {
        return archive.WriteKeyBool(key, value);
    }
    static bool Read(IArchive& archive, const char* key, bool& value)
    {
        return archive.ReadKeyBool(key, value);
    }
};
// A vector as one text value ("x y z", six decimals, as CVector::ToString
// gives it); parts the text lacks read as 0. The text goes through one
// string per thread, kept: it is longer than a string holds without a
// buffer of its own, and a body's settings hold fourteen vectors.
struct SVectorText
{
    using Type = CVector;
    static bool Write(IArchive& archive, const char* key, const CVector& value)
    {
        // Each part as the archive writes a float: the text of "%.6f".
        char buffer[160];
        char* end = buffer;
        for (const float part : {value.x, value.y, value.z})
        {
            if (end != buffer)
                *end++ = ' ';
            end = Misc::Text::FormatFixed(end, buffer + sizeof buffer, part, 6);
            if (end == nullptr)
                return archive.WriteKeyString(key, value.ToString());
        }
        std::string& text = Text();
        text.assign(buffer, end);
        return archive.WriteKeyString(key, text);
    }
    static bool Read(IArchive& archive, const char* key, CVector& value)
    {
        std::string& text = Text();
        if (!archive.ReadKeyString(key, text))
            return false;
        value = CVector();
        value.FromString(text);
        return true;
    }

private:
    static std::string& Text()
    {
        thread_local std::string text;
        return text;
    }
};

// "-Key value" stored as `Value` says (SFloatValue, SBoolValue,
// SVectorText), written from what `Source` answers (a member, or a getter
// of the owner) and read into `Target`: a member, read in place, or a
// setter of the owner, called with the value once it read, for an owner
// that applies a setting as it is set (a body's). A value that does not
// read reaches no setter.
template <class Value, auto Source, auto Target = Source>
constexpr SStoredField<OwnerOf<Target>> Accessed(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Target>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            { return Value::Write(archive, name, ValueOf<Source>(owner)); },
            [](IArchive& archive, Owner& owner, const char* name)
            {
                if constexpr (std::is_member_function_pointer_v<decltype(Target)>)
                {
                    typename Value::Type value{};
                    if (!Value::Read(archive, name, value))
                        return false;
                    (owner.*Target)(value);
                    return true;
                }
                else
                    return Value::Read(archive, name, owner.*Target);
            }};
}

// A keyed text (CTextValue) that the record cannot do without: its key
// must be next, or the archive's reading error is thrown. The value is
// taken even when it did not read in full.
template <auto Member> constexpr SStoredField<OwnerOf<Member>> RequiredText(uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {nullptr, since,
            [](IArchive& archive, Owner& owner, const char*) { return (owner.*Member).Write(archive); },
            [](IArchive& archive, Owner& owner, const char*)
            {
                std::wstring value;
                archive.ExpectWToken((owner.*Member).GetKeyText());
                const bool read = archive.ReadWString(value);
                (owner.*Member).SetValue(value);
                return read;
            }};
}

// A keyed text (CTextValue) whose key must be next, or the archive's
// reading error is thrown. When the value after the key does not read, the
// key is expected again (the archive's error, unless the key follows once
// more) and the row answers false.
template <auto Member> constexpr SStoredField<OwnerOf<Member>> KeyedText(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char*) { return (owner.*Member).Write(archive); },
            [](IArchive& archive, Owner& owner, const char*)
            {
                if ((owner.*Member).Read(archive))
                    return true;
                archive.ExpectWToken((owner.*Member).GetKeyText());
                return false;
            }};
}

// "-Key id" with an id (CUuid) read as text: false when the text does not
// read; text that is no UUID leaves the id and calls `Invalid` with it,
// which throws the record's error.
template <auto Member, void (*Invalid)(const std::string& text)>
constexpr SStoredField<OwnerOf<Member>> Id(const char* key, uint32_t since = 0)
{
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char*) { return (owner.*Member).Write(archive); },
            [](IArchive& archive, Owner& owner, const char* name)
            {
                std::string text;
                if (!archive.ReadKeyString(name, text))
                    return false;
                if (!(owner.*Member).SetId(text))
                {
                    Invalid(text);
                    return false;
                }
                return true;
            }};
}

// "-Key text" where the element of a list is the narrow text itself (a
// list of names).
constexpr SStoredField<std::string> ElementText(const char* key)
{
    return {key, 0,
            [](IArchive& archive, std::string& text, const char* name)
            { return archive.WriteKeyString(name, text); },
            [](IArchive& archive, std::string& text, const char* name)
            { return archive.ReadKeyString(name, text); }};
}

} // namespace StoredField

// How each element of a list is stored (StoredField::RecordList): a block
// of its own, opened by `block` and closed by "}", holding the element's
// fields. An element's fields are as old as the list: they have no
// versions of their own.
template <class Element, size_t Count> struct SElementRecord
{
    const char* block;
    SStoredField<Element> fields[Count];

    constexpr bool FieldsHaveNoVersions() const
    {
        for (const SStoredField<Element>& field : fields)
        {
            if (field.since != 0)
                return false;
        }
        return true;
    }
};

namespace StoredField
{

// A list stored as a block ("Sounds{") holding one record per element
// ("Sound{" ... "}"), in order; the element's record is `Record`, an
// SElementRecord. Writing stops at the first element that fails to
// write. Reading replaces the list with the records that follow the
// block's opening, up to its "}"; a value that does not read leaves the
// element's field as a new element has it, and the read goes on.
template <auto Member, const auto& Record>
constexpr SStoredField<OwnerOf<Member>> RecordList(const char* key, uint32_t since = 0)
{
    static_assert(Record.FieldsHaveNoVersions(), "an element's fields are as old as the list");
    using Owner = OwnerOf<Member>;
    return {key, since,
            [](IArchive& archive, Owner& owner, const char* name)
            {
                return WriteBlock(
                    archive, name,
                    [&]
                    {
                        for (auto& element : owner.*Member)
                        {
                            if (!WriteBlock(archive, Record.block,
                                            [&] { return WriteFields(archive, element, Record.fields); }))
                                return false;
                        }
                        return true;
                    });
            },
            [](IArchive& archive, Owner& owner, const char* name)
            {
                auto& list = owner.*Member;
                list.clear();
                ReadBlock(archive, name,
                          [&]
                          {
                              while (archive.TestToken(Record.block))
                              {
                                  typename std::remove_reference_t<decltype(list)>::value_type element{};
                                  // No versions to ask: each row is read as it comes.
                                  ReadOpenedBlock(archive,
                                                  [&]
                                                  {
                                                      for (const auto& field : Record.fields)
                                                          field.read(archive, element, field.key);
                                                  });
                                  list.push_back(std::move(element));
                              }
                          });
                return true;
            }};
}

// The row with its step for files older than it.
template <class Owner>
constexpr SStoredField<Owner> WithOlder(SStoredField<Owner> field,
                                        void (*older)(IArchive& archive, std::common_type_t<Owner>& owner))
{
    field.older = older;
    return field;
}

// A place in the record that only files older than `since` use, for a
// field that moved: nothing is written there, files of `since` or newer
// hold nothing there, and `older` reads what older files stored there.
template <class Owner>
constexpr SStoredField<Owner> OlderPlace(uint32_t since, void (*older)(IArchive&, Owner&))
{
    return {nullptr, since, [](IArchive&, Owner&, const char*) { return true; },
            [](IArchive&, Owner&, const char*) { return true; }, older};
}

} // namespace StoredField

} // namespace Misc::Serialization
