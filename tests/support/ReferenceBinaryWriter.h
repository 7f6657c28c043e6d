/*
 * Builds in memory the byte stream a binary archive is expected to produce, so that tests can
 * compare against Bytes(). The constructor writes the six-byte magic, then the data name as a
 * narrow string, and for a non-zero version a record that writes through this same object. Every
 * typed write goes through Value, which appends a one-byte type code and then the value's bytes as
 * they lie in memory. The string writers add either the inverted text or, in compressed mode, a
 * back reference taken from the maps. Reading is refused: every read, token and test method throws
 * logic_error.
 */
#pragma once

// The binary archive's writer as it first was, kept as the reference its
// bytes are checked against: every value a type-code byte and its
// little-endian payload, narrow text with each byte inverted, wide text as
// UTF-16 units with the low byte inverted, and in a compressed archive a
// string written before as a reference to its index among the distinct
// strings (narrow and wide counted apart), found in a hash map of every
// string written. The head (magic, type tag and "Version{" block) is
// written as an archive opened on a file writes it.

#include "core/foundation/StringConversion.h"
#include "core/io/Archive.h"
#include "core/io/DataBag.h"
#include "core/io/VersionRecord.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>

class CReferenceBinaryWriter final : public Misc::Serialization::IArchive
{
public:
    CReferenceBinaryWriter(bool compressed, const char* dataName, uint32_t version)
        : m_compressed(compressed), m_version(version)
    {
        // Strings are looked up in the maps from the first call, so in compressed mode the data
        // name takes index 0 of the narrow map, and the version record's strings follow it.
        m_bytes.append(compressed ? "KVOCMP" : "KVOBIN", 6);
        WriteString(std::string(dataName));
        // A version of 0 writes no record, so the stream ends after the data name.
        if (version > 0)
        {
            SVersion record(version);
            record.Write(*this);
        }
    }

    const std::string& Bytes() const { return m_bytes; }

    std::wstring getDataName() const override { return L"reference"; }
    bool IsVersionAtLeast(uint32_t version) const override { return VersionHolds(m_version, version); }
    uint32_t GetVersion() const override { return m_version; }
    CDataBag& GetDataBag() override { return m_bag; }

    using IArchive::WriteString;
    using IArchive::WriteWString;
    // The bool argument is ignored. In compressed mode a repeated string writes only code 13 and
    // its int32 index. For example, after three distinct strings, writing the first again gives 13
    // followed by 0.
    bool WriteString(const std::string& text, bool = true) override
    {
        if (m_compressed)
        {
            const auto found = m_narrow.find(text);
            if (found != m_narrow.end())
                return Value(13, found->second);
        }
        // The length is the count of bytes, stored as a uint32 after code 11.
        Value(11, static_cast<uint32_t>(text.size()));
        for (const char c : text)
            m_bytes += static_cast<char>(~static_cast<uint8_t>(c));
        // The index is the map size before insertion, so distinct strings are numbered 0, 1, 2 in
        // the order they are first written. Repeats return early and are never added again.
        if (m_compressed)
            m_narrow.emplace(text, static_cast<int32_t>(m_narrow.size()));
        return true;
    }
    bool WriteWString(const std::wstring& text, bool = true) override
    {
        // The text is converted to UTF-16 before lookup, so both the length and the map key count
        // UTF-16 units rather than wchar_t.
        std::u16string units = Misc::Text::WideToUtf16(text);
        if (m_compressed)
        {
            const auto found = m_wide.find(units);
            if (found != m_wide.end())
                return Value(14, found->second);
        }
        Value(12, static_cast<uint32_t>(units.size()));
        for (const char16_t unit : units)
        {
            // XOR with 0x00FF flips only the low byte, and the low byte is appended first. For
            // example, unit 0x0041 becomes 0x00BE and is written as bytes BE then 00.
            const uint16_t stored = static_cast<uint16_t>(unit ^ 0x00FF);
            m_bytes += static_cast<char>(stored & 0xFF);
            m_bytes += static_cast<char>(stored >> 8);
        }
        if (m_compressed)
        {
            // Wide strings are numbered from 0 apart from narrow ones, so a wide reference's index
            // counts only earlier wide strings.
            const int32_t index = static_cast<int32_t>(m_wide.size());
            m_wide.emplace(std::move(units), index);
        }
        return true;
    }
    // The uint8_t argument is ignored here and in WriteFloat, so the payload is always the full
    // value.
    bool WriteDouble(double value, uint8_t) override { return Value(10, value); }
    bool WriteFloat(float value, uint8_t) override { return Value(9, value); }
    bool WriteLong(int32_t value) override { return Value(8, value); }
    bool WriteULong(uint32_t value) override { return Value(7, value); }
    bool WriteInt(int32_t value) override { return Value(6, value); }
    bool WriteUInt(uint32_t value) override { return Value(5, value); }
    bool WriteShort(int16_t value) override { return Value(4, value); }
    bool WriteUShort(uint16_t value) override { return Value(3, value); }
    bool WriteChar(int8_t value) override { return Value(2, value); }
    bool WriteUChar(uint8_t value) override { return Value(1, value); }
    // A bool is written as code 0 and one byte holding 1 or 0.
    bool WriteBool(bool value) override { return Value<uint8_t>(0, value ? 1 : 0); }
    bool WriteBytes(const void* data, uint32_t count) override
    {
        // Raw bytes go in with no type code or length, so a reader must already know the count.
        m_bytes.append(static_cast<const char*>(data), count);
        return true;
    }
    // Layout calls write nothing, so comments, spaces and line ends leave the binary stream
    // unchanged.
    bool WriteComment(const char*) override { return true; }
    bool WriteSpaces(uint32_t) override { return true; }
    bool EndLine(int32_t) override { return true; }

    // A writer only.
    bool ReadWString(std::wstring&) override { Unread(); }
    bool ReadString(std::string&) override { Unread(); }
    bool ReadDouble(double&) override { Unread(); }
    bool ReadFloat(float&) override { Unread(); }
    bool ReadLong(int32_t&) override { Unread(); }
    bool ReadULong(uint32_t&) override { Unread(); }
    bool ReadInt(int32_t&) override { Unread(); }
    bool ReadUInt(uint32_t&) override { Unread(); }
    bool ReadShort(int16_t&) override { Unread(); }
    bool ReadUShort(uint16_t&) override { Unread(); }
    bool ReadChar(int8_t&) override { Unread(); }
    bool ReadUChar(uint8_t&) override { Unread(); }
    bool ReadBool(bool&) override { Unread(); }
    bool ReadBytes(void*, uint32_t) override { Unread(); }
    std::string ReadToken(const char*) override { Unread(); }
    std::wstring ReadWToken(const wchar_t*) override { Unread(); }
    bool ExpectWToken(const wchar_t*) override { Unread(); }
    bool ExpectToken(const char*) override { Unread(); }
    bool TestWToken(const wchar_t*, bool) override { Unread(); }
    bool TestToken(const char*, bool) override { Unread(); }
    bool IsOpen() const override { return true; }

private:
    struct SVersion final : Misc::Serialization::CVersionRecord
    {
        using CVersionRecord::CVersionRecord;
    };

    // The code byte is followed by sizeof(T) bytes copied from the value, so WriteUChar adds two
    // bytes and WriteDouble nine. It always returns true, which lets the string writers return its
    // result directly.
    template <typename T> bool Value(uint8_t code, T value)
    {
        m_bytes += static_cast<char>(code);
        char payload[sizeof(T)];
        std::memcpy(payload, &value, sizeof(T));
        m_bytes.append(payload, sizeof(T));
        return true;
    }
    [[noreturn]] static void Unread() { throw std::logic_error("the reference archive only writes"); }

    bool m_compressed;
    uint32_t m_version;
    CDataBag m_bag;
    std::string m_bytes;
    // The keys are exact byte strings and exact UTF-16 unit strings. These maps stay empty in an
    // uncompressed archive.
    std::unordered_map<std::string, int32_t> m_narrow;
    std::unordered_map<std::u16string, int32_t> m_wide;
};
