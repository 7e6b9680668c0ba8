/*
 * Builds an Aho-Corasick automaton that can find many keywords in one pass over a text. The words
 * are folded and numbered, their characters mapped to small classes, and a trie over those classes
 * is completed into a full transition table. cached keeps recently used matchers, so the same list
 * is not built again each time.
 */
#include "KeywordMatcher.h"

#include "SyntaxWorkingCopy.h"

#include <QHash>

#include <deque>
#include <list>

namespace vellumo {

namespace {

// Beyond this many table entries (16 MB) a list is searched word by word instead.
constexpr size_t maxTableEntries = size_t(4) << 20;

} // namespace

KeywordMatcher::KeywordMatcher(const QStringList &words)
{
    QHash<QString, int> seen;
    for (const QString &word : words) {
        if (word.isEmpty() || SyntaxWorkingCopy::isWhiteSpace(word.front().unicode()))
            continue;
        const QString folded = SyntaxWorkingCopy::fold(word);
        if (seen.contains(folded))
            continue;
        // Words that fold alike count once. Skipped words get no number, so a pattern's number can
        // differ from its place in the list given.
        seen.insert(folded, int(m_patterns.size()));
        m_patterns.push_back(folded);
    }

    // Classes: one per character that occurs in some word.
    m_class.assign(0x10000, 0);
    size_t totalLength = 0;
    for (const QString &p : m_patterns) {
        totalLength += size_t(p.size());
        for (QChar c : p)
            if (m_class[c.unicode()] == 0)
                m_class[c.unicode()] = std::uint16_t(m_classes++);
    }
    // One state per character plus the root is the upper limit; shared prefixes need fewer. "for"
    // and "format" reserve 10 and use 7.
    const size_t states = totalLength + 1;
    // With 64 classes, 65,536 states just fit. A larger table is given up before m_usable is set,
    // but the patterns stay.
    if (m_classes > 0xFFFF || states * size_t(m_classes) > maxTableEntries) {
        m_class.clear();
        return;
    }

    // The trie.
    const size_t classes = size_t(m_classes);
    m_next.assign(states * classes, -1);
    m_output.assign(states, -1);
    std::int32_t used = 1;
    for (size_t pattern = 0; pattern < m_patterns.size(); ++pattern) {
        std::int32_t state = 0;
        for (QChar c : m_patterns[pattern]) {
            // The table already has its full size, so this reference stays valid while states are
            // added.
            std::int32_t &slot = m_next[size_t(state) * classes + m_class[c.unicode()]];
            if (slot < 0)
                slot = used++;
            state = slot;
        }
        m_output[size_t(state)] = std::int32_t(pattern);
    }
    m_next.resize(size_t(used) * classes);
    m_output.resize(size_t(used));

    // Failure links, breadth first, folded into a complete transition table.
    std::vector<std::int32_t> failure(size_t(used), 0);
    m_outputLink.assign(size_t(used), -1);
    std::deque<std::int32_t> queue;
    for (size_t c = 0; c < classes; ++c) {
        std::int32_t &slot = m_next[c];
        if (slot < 0) {
            // A character that starts no word keeps the root where it is.
            slot = 0;
        } else {
            failure[size_t(slot)] = 0;
            queue.push_back(slot);
        }
    }
    while (!queue.empty()) {
        const std::int32_t state = queue.front();
        queue.pop_front();
        const std::int32_t fail = failure[size_t(state)];
        // Leads to the nearest shorter word ending here: with "she" and "he", the end of "she"
        // links to the end of "he".
        m_outputLink[size_t(state)] = m_output[size_t(fail)] >= 0 ? fail : m_outputLink[size_t(fail)];
        for (size_t c = 0; c < classes; ++c) {
            std::int32_t &slot = m_next[size_t(state) * classes + c];
            // The failure state is nearer the root, so breadth-first order has already completed
            // its row.
            const std::int32_t viaFailure = m_next[size_t(fail) * classes + c];
            if (slot < 0) {
                slot = viaFailure;
            } else {
                failure[size_t(slot)] = viaFailure;
                queue.push_back(slot);
            }
        }
    }
    m_usable = true;
}

std::shared_ptr<const KeywordMatcher> KeywordMatcher::cached(const QStringList &words)
{
    // A few lists are in use at a time (one per keyword component of the shown
    // definitions); the least recently used one goes first.
    static std::list<std::pair<QStringList, std::shared_ptr<const KeywordMatcher>>> cache;
    constexpr size_t capacity = 32;
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->first == words) {
            // Moves the entry to the front without copying it.
            cache.splice(cache.begin(), cache, it);
            return cache.front().second;
        }
    }
    auto matcher = std::make_shared<const KeywordMatcher>(words);
    cache.emplace_front(words, matcher);
    // The new entry is at the front, so it is not the one dropped. Callers that still hold the
    // dropped matcher keep it alive.
    if (cache.size() > capacity)
        cache.pop_back();
    return matcher;
}

} // namespace vellumo
