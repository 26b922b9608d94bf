#pragma once

#include <QList>

#include <utility>

// A list whose copies share their elements until one of them changes (copy on write, in
// blocks). The elements sit in leaves of LEAF elements under nodes of LEAF leaves, so a
// copy costs one reference and the first change after a copy duplicates only the path to
// the changed element (a leaf, a node and the top list of nodes). Copies are independent:
// no change of one reaches another. A copy may be read on another thread while the
// original changes, as Qt's implicitly shared lists allow.
template <typename T>
class SharedList {
public:
    static constexpr qsizetype LEAF = 32;

    qsizetype size() const { return _size; }
    bool empty() const { return _size == 0; }

    const T& at(qsizetype i) const { return _top.at(i / NODE).at((i / LEAF) % LEAF).at(i % LEAF); }
    const T& last() const { return at(_size - 1); }
    // The element for changing (detaches the path to it when shared).
    T& edit(qsizetype i) { return _top[i / NODE][(i / LEAF) % LEAF][i % LEAF]; }

    void append(T value) {
        if (_size % NODE == 0) _top.append(QList<QList<T>>());
        QList<QList<T>>& node = _top.last();
        if (_size % LEAF == 0) {
            node.append(QList<T>());
            node.last().reserve(LEAF);
        }
        node.last().append(std::move(value));
        ++_size;
    }

    // Keeps the first n elements.
    void truncate(qsizetype n) {
        if (n >= _size) return;
        if (n <= 0) {
            clear();
            return;
        }
        const qsizetype nodes = (n + NODE - 1) / NODE;
        _top.resize(nodes);
        QList<QList<T>>& node = _top.last();
        const qsizetype in_node = n - (nodes - 1) * NODE;
        const qsizetype leaves = (in_node + LEAF - 1) / LEAF;
        node.resize(leaves);
        node.last().resize(in_node - (leaves - 1) * LEAF);
        _size = n;
    }

    void clear() {
        _top.clear();
        _size = 0;
    }

    // Calls fn(element) for every element in order.
    template <typename Fn>
    void for_each(Fn&& fn) const {
        for (const QList<QList<T>>& node : _top) {
            for (const QList<T>& leaf : node) {
                for (const T& e : leaf) fn(e);
            }
        }
    }

private:
    static constexpr qsizetype NODE = LEAF * LEAF;
    QList<QList<QList<T>>> _top;
    qsizetype _size = 0;
};
