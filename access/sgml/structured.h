// Structured streams take HTML that is already parsed: characters, the starts and ends of elements, and entities.
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "access/core/stream.h"
#include "access/sgml/html_dtd.h"

namespace www {

// The attributes of one start tag, by the numbers of namespace attr.
class Attributes {
public:
    static constexpr size_t CAPACITY = 20;

    bool has(size_t number) const { return present_[number]; }
    // Nothing when the attribute is absent or has no value.
    std::optional<std::string_view> value(size_t number) const {
        if (!valued_[number]) return std::nullopt;
        return values_[number];
    }

    void set(size_t number) {
        present_[number] = true;
        valued_[number] = false;
    }
    void set(size_t number, std::string_view value) {
        present_[number] = valued_[number] = true;
        values_[number] = value;
    }
    void clear() { present_ = valued_ = 0; }

private:
    std::bitset<CAPACITY> present_;
    std::bitset<CAPACITY> valued_;
    std::array<std::string, CAPACITY> values_;
};

// Characters arrive through write and put_character alike, as ISO 8859-1.
class HTStructured : public HTStream {
public:
    // The attributes last only for the call.
    virtual void start_element(Element element, const Attributes& attributes) = 0;
    virtual void end_element(Element element) = 0;
    // A position in HTMLDocType.entities.
    virtual void put_entity(int entity) = 0;
};

using OptionalText = std::optional<std::string_view>;

// Starts an A element; the caller writes the text and ends it.
void HTMLGen_anchor(HTStructured& target, OptionalText name, OptionalText address);
// Nothing in the suite calls HTMLGen_nextID.
void HTMLGen_nextID(HTStructured& target, int number);
void HTMLPutImg(HTStructured& target, OptionalText internalName, OptionalText alternative, OptionalText alignment);

}  // namespace www
