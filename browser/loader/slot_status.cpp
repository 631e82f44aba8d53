#include "browser/loader/slot_status.h"

#include <algorithm>
#include <utility>

#include "access/core/notices.h"
#include "platform/kernel/format.h"

namespace browser {
namespace {

constexpr std::int64_t PERCENT = 100;
constexpr std::int64_t KILOBYTE = 1024;
constexpr std::int64_t LARGEST_BYTE_COUNT_SHOWN = 999;

std::string jpegText(std::int64_t percent) {
    constexpr const char* STEPS[] = {"[draw]", "[j   ]", "[jp  ]", "[jpe ]", "[jpeg]"};
    const std::int64_t step = percent * std::ssize(STEPS) / PERCENT;
    return STEPS[step > 0 && step < std::ssize(STEPS) ? step : 0];
}

std::string countText(std::int64_t count, char unit) {
    return kernel::format("[%3.3ld%c]", count, unit);
}

std::string progressText(const SlotProgress& progress, const char* beforeFirstByte) {
    if (progress.total != 0) return countText(progress.done * PERCENT / progress.total, '%');
    if (progress.done == 0) return beforeFirstByte;
    if (progress.done > LARGEST_BYTE_COUNT_SHOWN) return countText(progress.done / KILOBYTE, 'k');
    return countText(progress.done, 'b');
}

}  // namespace

std::string SlotStatusText(const SlotProgress& progress) {
    switch (progress.activity) {
        case SlotActivity::Idle: return "[    ]";
        case SlotActivity::Connecting: return "[conn]";
        case SlotActivity::Waiting: return "[wait]";
        case SlotActivity::Loading: return progressText(progress, "[load]");
        case SlotActivity::Drawing: return "[draw]";
        case SlotActivity::Formatting: return progressText(progress, "[draw]");
        case SlotActivity::DecodingJpeg: return jpegText(progress.done);
    }
    return "[????]";
}

SlotStatus::SlotStatus(std::size_t slotCount) : slots_(slotCount) {}

template <class Change>
void SlotStatus::changeAndShow(SlotIndex slot, Change change) {
    const std::scoped_lock lock(statusMutex);
    change(slots_.at(slot));
    www::notices().StatusMessage(compose());
}

void SlotStatus::SetSlotConnecting(SlotIndex slot) {
    changeAndShow(slot, [](SlotProgress& progress) { progress.activity = SlotActivity::Connecting; });
}

void SlotStatus::SetSlotWaiting(SlotIndex slot) {
    changeAndShow(slot, [](SlotProgress& progress) { progress.activity = SlotActivity::Waiting; });
}

void SlotStatus::AddSlotBytes(SlotIndex slot, std::int64_t count) {
    changeAndShow(slot, [count](SlotProgress& progress) {
        progress.activity = count == 0 ? SlotActivity::Waiting : SlotActivity::Loading;
        progress.done += count;
    });
}

void SlotStatus::SetSlotDrawing(SlotIndex slot) {
    changeAndShow(slot, [](SlotProgress& progress) { progress.activity = SlotActivity::Drawing; });
}

void SlotStatus::SetSlotJpegProgress(SlotIndex slot, int percent) {
    changeAndShow(slot, [percent](SlotProgress& progress) {
        progress.activity = SlotActivity::DecodingJpeg;
        progress.done = percent;
    });
}

void SlotStatus::SetSlotFormatting() {
    SetFormatProgress(0);
}

void SlotStatus::SetFormatProgress(int percent) {
    changeAndShow(FORMATTER_SLOT, [percent](SlotProgress& progress) {
        progress = {SlotActivity::Formatting, percent, PERCENT};
    });
}

void SlotStatus::SetSlotIdle(SlotIndex slot) {
    changeAndShow(slot, [](SlotProgress& progress) { progress = {}; });
}

void SlotStatus::ShowSlotStatus() {
    const std::scoped_lock lock(statusMutex);
    www::notices().StatusMessage(compose());
}

void SlotStatus::SetSlotLoadLength(SlotIndex slot, std::int64_t total) {
    const std::scoped_lock lock(statusMutex);
    slots_.at(slot) = {SlotActivity::Loading, 0, total};
}

void SlotStatus::SetSlotLoadDone(SlotIndex slot, std::int64_t count) {
    const std::scoped_lock lock(statusMutex);
    slots_.at(slot) = {SlotActivity::Idle, count, count};
}

bool SlotStatus::AnyImageSlotActive() const {
    const std::scoped_lock lock(statusMutex);
    return std::any_of(slots_.begin() + FIRST_IMAGE_SLOT, slots_.end(),
                       [](const SlotProgress& progress) { return progress.activity != SlotActivity::Idle; });
}

std::string SlotStatus::compose() const {
    std::string text = "Document: " + SlotStatusText(slots_[DOCUMENT_SLOT]) + " Art: ";
    for (SlotIndex slot = FIRST_IMAGE_SLOT; slot < slots_.size(); ++slot) text += SlotStatusText(slots_[slot]);
    const SlotProgress& formatter = slots_[FORMATTER_SLOT];
    if (formatter.activity != SlotActivity::Idle && formatter.done != 0) {
        text += " Format: " + SlotStatusText(formatter);
    }
    return text;
}

}  // namespace browser
