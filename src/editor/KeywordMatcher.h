#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace vellumo {

// Finds every occurrence of every word of a list in one pass over a case-folded
// text (an Aho-Corasick automaton over the characters the words use), so that a
// keyword list costs one pass over the text however long the list is.
class KeywordMatcher final {
public:
    // The words are folded; empty words, words that begin with white space (they
    // can never match) and repeats are dropped.
    explicit KeywordMatcher(const QStringList &words);

    // False when the automaton would be too large to build; callers then look for
    // each word on its own.
    bool isUsable() const { return m_usable; }
    int patternCount() const { return int(m_patterns.size()); }
    const std::vector<QString> &patterns() const { return m_patterns; }
    qsizetype patternLength(int pattern) const { return m_patterns[size_t(pattern)].size(); }

    // Calls found(start, pattern) for each occurrence, overlapping ones included,
    // in the order of their last character (so in start order for any one word).
    template <class F>
    void forEachOccurrence(const char16_t *folded, qsizetype length, F &&found) const;

    // The matcher for a list, kept while the list stays the same: the editor
    // recolours the whole text after every change with the same word lists.
    static std::shared_ptr<const KeywordMatcher> cached(const QStringList &words);

private:
    std::vector<QString> m_patterns;
    bool m_usable = false;
    int m_classes = 1;
    std::vector<std::uint16_t> m_class;    // character -> class, 0 for characters of no word
    std::vector<std::int32_t> m_next;      // state * classes + class -> state
    std::vector<std::int32_t> m_output;    // state -> pattern ending there, or -1
    std::vector<std::int32_t> m_outputLink; // state -> nearest shorter state with an output, or -1
};

template <class F>
void KeywordMatcher::forEachOccurrence(const char16_t *folded, qsizetype length, F &&found) const
{
    const std::uint16_t *classOf = m_class.data();
    const std::int32_t *next = m_next.data();
    const std::int32_t *output = m_output.data();
    const std::int32_t *outputLink = m_outputLink.data();
    const int classes = m_classes;
    std::int32_t state = 0;
    for (qsizetype i = 0; i < length; ++i) {
        state = next[size_t(state) * size_t(classes) + classOf[folded[i]]];
        for (std::int32_t s = output[state] >= 0 ? state : outputLink[state]; s >= 0; s = outputLink[s]) {
            const int pattern = output[s];
            found(i + 1 - m_patterns[size_t(pattern)].size(), pattern);
        }
    }
}

} // namespace vellumo
