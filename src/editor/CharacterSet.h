#pragma once

#include <QStringView>

#include <bitset>
#include <memory>

namespace vellumo {

// A set of UTF-16 units with a constant-time membership test: the characters
// words are made of, or the line breaks a one-line comment stops at.
class CharacterSet final {
public:
    CharacterSet() : m_bits(std::make_shared<std::bitset<0x10000>>()) {}
    // Every unit of the text is a member.
    static CharacterSet fromCharacters(QStringView characters);

    bool contains(char16_t c) const { return (*m_bits)[c]; }
    bool isEmpty() const { return m_bits->none(); }

private:
    std::shared_ptr<std::bitset<0x10000>> m_bits;
};

} // namespace vellumo
