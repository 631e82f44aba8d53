#include "tn5250/screen/screen_model.h"

#include "tn5250/screen/sense.h"

namespace tn5250 {

ScreenModel::ScreenModel(const TranslateTables& tables, Display& display) : tables_(tables), display_(display) {
    SetKeyboardLocked(true);
    display_.ClearShadowBuffer();
}

void ScreenModel::clear(ScreenSize size) {
    size_ = size;
    characters.clear();
    attributes.clear();
    fieldIndexes.clear();
    glyphs.clear();
    if (display_.size() != size) display_.ResizePresentationSpace(size);
    display_.ClearShadowBuffer();
    bufferAddress_ = 0;
    SetCursorAddress(0);
}

void ScreenModel::SetBufferAddress(int position) {
    if (size_.contains(position)) bufferAddress_ = position;
}

bool ScreenModel::SetCursorAddress(int position) {
    if (!size_.contains(position)) return false;
    cursor_ = position;
    display_.SetCursorPosition(position);
    return true;
}

// An attribute in the last position leaves the address behind the screen; the next write brings it round.
int ScreenModel::takeBufferAddress() {
    if (bufferAddress_ >= size_.positions()) bufferAddress_ = 0;
    return bufferAddress_++;
}

void ScreenModel::PutCharacter(uint8_t ebcdic) {
    const int position = takeBufferAddress();
    const bool wasAttribute = isAttribute(characters[position]);
    store(position, ebcdic);
    if (wasAttribute) carryAttributeForward(position);
    if (bufferAddress_ == size_.positions()) bufferAddress_ = 0;
}

void ScreenModel::carryAttributeForward(int position) {
    const uint8_t before = attributes[position - 1];
    for (; position < size_.positions() && !isAttribute(characters[position]); ++position)
        attributes[position] = before;
}

void ScreenModel::PutAttribute(uint8_t attributeByte) {
    storeAttribute(takeBufferAddress(), attributeByte);
}

void ScreenModel::RepeatToAddress(uint8_t ebcdic, int target) {
    require(target < size_.positions(), Sense::TargetOffScreen);
    require(target >= bufferAddress_, Sense::InvalidParameter);
    for (int count = target - bufferAddress_ + 1; count > 0; --count) PutCharacter(ebcdic);
}

void ScreenModel::putTransparent(kernel::ByteSpan bytes) {
    for (const uint8_t byte : bytes) characters[takeBufferAddress()] = byte;
}

void ScreenModel::store(int position, uint8_t ebcdic, uint8_t ascii) {
    characters[position] = ebcdic;
    glyphs[position] = ascii;
}

void ScreenModel::copyPosition(int from, int to) {
    store(to, characters[from], glyphs[from]);
    attributes[to] = attributes[from];
}

void ScreenModel::fillWithNulls(int from, int to) {
    const int address = bufferAddress_;
    SetBufferAddress(from);
    for (int position = from; position < to; ++position) PutCharacter(ebcdic::NUL);
    bufferAddress_ = address;
}

void ScreenModel::Roll(int top, int bottom, int lines, bool down) {
    require(top > 0 && top < bottom && bottom <= size_.rows && bottom - top >= lines, Sense::InvalidParameter);
    const int first = size_.rowStart(top);
    const int end = size_.rowStart(bottom + 1);
    const int distance = lines * size_.columns;
    if (down) {
        for (int to = end - 1; to >= first + distance; --to) copyPosition(to - distance, to);
    } else {
        for (int to = first; to < end - distance; ++to) copyPosition(to + distance, to);
    }

    const int uncovered = down ? first : end - distance;
    const uint8_t before = attributes[std::max(uncovered - 1, 0)];
    characters.fill(uncovered, uncovered + distance, ebcdic::BLANK);
    glyphs.fill(uncovered, uncovered + distance, ' ');
    attributes.fill(uncovered, uncovered + distance, before);
    draw(first, end);
}

uint8_t ScreenModel::AttributeInForce(int position) const {
    for (; position >= 0; --position) {
        if (isAttribute(characters[position])) return characters[position];
    }
    return attribute::NORMAL;
}

void ScreenModel::ShowRange(int from, int to) {
    while (from > 0 && from < to && !isAttribute(characters[from])) ++from;
    uint8_t inForce = attribute::NORMAL;
    for (int position = from; position < to; ++position) {
        if (isAttribute(characters[position])) inForce = characters[position];
        attributes[position] = inForce;
    }
    draw(from, to);
}

void ScreenModel::ShowCells(int position, int count) {
    draw(position, position + count);
    display_.FlushDisplay();
}

void ScreenModel::draw(int from, int to) {
    from = std::max(from, 0);
    to = std::min(to, size_.positions());
    for (int position = from; position < to; ++position) {
        const bool takesUpPosition = isAttribute(characters[position]);
        colourWords_[position] = takesUpPosition ? colour_word::HIDDEN : colourWordOf(attributes[position]);
    }
    display_.WriteCells(from, glyphs.slice(from, to), colourWords_.slice(from, to));
}

void ScreenModel::SetKeyboardLocked(bool locked) {
    keyboardLocked_ = locked;
    display_.SetInputInhibited(locked);
}

void ScreenModel::setInsertMode(bool on) {
    insertMode_ = on;
    display_.SetInsertMode(on);
}

void ScreenModel::setMessageWaiting(bool on) {
    messageWaiting_ = on;
    display_.SetMessageWaiting(on);
}

void ScreenModel::dropControlBytes() {
    for (uint8_t& byte : characters.slice(0, size_.positions())) byte = byte < attribute::NORMAL ? ebcdic::NUL : byte;
}

}  // namespace tn5250
