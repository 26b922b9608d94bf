#pragma once

#include "core/shared_list.h"

#include <memory>
#include <string>
#include <string_view>
#include <functional>
#include <unordered_map>

// A map of text keys in insertion order whose copies share their entries until one of them
// changes (SharedList underneath), with a hashed index for lookups.
//
// Copies are snapshots: they share the index with the map they came from, and only that
// map keeps it up to date. A copy that becomes a live map again (a restore) calls reindex()
// before its first lookup or change; until then a copy is only read in order (for_each).
// Entries are never removed one by one; a map is rebuilt instead.
template <typename V>
class SharedMap {
public:
    struct Entry {
        std::string key;
        V value;
    };

    qsizetype size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }

    const V* find(std::string_view key) const {
        const qsizetype i = index_of(key);
        return i < 0 ? nullptr : &_entries.at(i).value;
    }
    bool contains(std::string_view key) const { return index_of(key) >= 0; }

    // The value under key for changing, created (default value, at the end) when absent.
    V& edit(std::string_view key) {
        Index& index = own_index();
        auto it = index.find(key);
        if (it == index.end()) {
            it = index.emplace(std::string(key), _entries.size()).first;
            _entries.append(Entry{std::string(key), V()});
        } else if (it->second >= _entries.size() || _entries.at(it->second).key != key) {
            // A slot of a snapshot's index that moved on: the key is not in this map.
            it->second = _entries.size();
            _entries.append(Entry{std::string(key), V()});
        }
        return _entries.edit(it->second).value;
    }
    void set(std::string_view key, V value) { edit(key) = std::move(value); }

    void clear() {
        _entries.clear();
        _index = std::make_shared<Index>();
    }

    // A fresh index for a copy that becomes live.
    void reindex() {
        auto index = std::make_shared<Index>();
        index->reserve(size_t(_entries.size()));
        qsizetype i = 0;
        _entries.for_each([&](const Entry& e) { (*index)[e.key] = i++; });
        _index = std::move(index);
    }

    // fn(key, value) for every entry in order.
    template <typename Fn>
    void for_each(Fn&& fn) const {
        _entries.for_each([&](const Entry& e) { fn(e.key, e.value); });
    }

private:
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    using Index = std::unordered_map<std::string, qsizetype, KeyHash, std::equal_to<>>;

    qsizetype index_of(std::string_view key) const {
        if (!_index) return -1;
        const auto it = _index->find(key);
        if (it == _index->end() || it->second >= _entries.size()) return -1;
        // Snapshot copies may share an index that moved on: trust only a matching key.
        return _entries.at(it->second).key == key ? it->second : -1;
    }
    Index& own_index() {
        if (!_index) _index = std::make_shared<Index>();
        return *_index;
    }

    SharedList<Entry> _entries;
    std::shared_ptr<Index> _index;
};
