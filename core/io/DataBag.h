#pragma once

#include "core/io/Serializable.h"

#include <map>
#include <memory>
#include <string>

// Orders wide keys as their UTF-16 units compare, as stored files expect.
struct CUtf16Less
{
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

// A string-to-string store with typed accessors, saved as a "Data{" block.
// Entities, the world map and every archive carry one for script data; the
// option and language stores are built on it.
class CDataBag : public virtual Misc::Serialization::ISerializable
{
public:
    using Map = std::map<std::wstring, std::wstring, CUtf16Less>;

    CDataBag() = default;
    CDataBag(const CDataBag& other);
    CDataBag& operator=(const CDataBag& other);
    virtual ~CDataBag() = default;

    void Set(const std::wstring& key, const std::wstring& value);
    // "%i" text, or "0x%02X" with the hex flag.
    void SetInt(const std::wstring& key, int32_t value, bool hex = false);
    void SetFloat(const std::wstring& key, float value);
    void SetBool(const std::wstring& key, bool value);

    bool Exists(const std::wstring& key) const;
    // Each getter returns false and leaves `value` alone when the key is absent.
    bool Get(const std::wstring& key, std::wstring& value) const;
    // "0x..." reads as hexadecimal, anything else as a decimal integer.
    bool GetInt(const std::wstring& key, int32_t& value) const;
    // Keeps the old value when the text holds no number.
    bool GetFloat(const std::wstring& key, float& value) const;
    bool GetBool(const std::wstring& key, bool& value) const;

    void Delete(const std::wstring& key);
    void Clear() { m_entries.reset(); }
    size_t GetCount() const { return Entries().size(); }

    // Entries in key order.
    Map::const_iterator begin() const { return Entries().begin(); }
    Map::const_iterator end() const { return Entries().end(); }

    bool Write(Misc::Serialization::IArchive& archive) override;
    // Adds the block's entries; entries already present stay unless replaced.
    void Read(Misc::Serialization::IArchive& archive) override;
    // The same, false when an entry did not read: the bag is then left as
    // it was (a file of options or translations that fails to load).
    bool ReadFile(Misc::Serialization::IArchive& archive) override;
    const char* GetTypeName() const override { return "KVODATABAG"; }

private:
    const Map& Entries() const { return m_entries != nullptr ? *m_entries : NoEntries(); }
    // The map, made when missing.
    Map& EditEntries();
    // An empty map, whole also for a bag made before statics are.
    static const Map& NoEntries();

    // Made with the first entry: most entities of a world carry no data,
    // and an empty map still takes the room of a tree's header.
    std::unique_ptr<Map> m_entries;
};
