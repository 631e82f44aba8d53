// What each worker is doing, and the status-line text made of it. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace browser {

using SlotIndex = std::size_t;

constexpr SlotIndex DOCUMENT_SLOT = 0;
constexpr SlotIndex FORMATTER_SLOT = 1;
constexpr SlotIndex FIRST_IMAGE_SLOT = 2;

enum class SlotActivity { Idle, Connecting, Waiting, Loading, Drawing, Formatting, DecodingJpeg };

struct SlotProgress {
    SlotActivity activity = SlotActivity::Idle;
    std::int64_t done = 0;   // bytes, or percent while formatting or decoding
    std::int64_t total = 0;  // 0: unknown
};

std::string SlotStatusText(const SlotProgress& progress);

class SlotStatus {
public:
    explicit SlotStatus(std::size_t slotCount);

    // These refresh the status line.
    void SetSlotConnecting(SlotIndex slot);
    void SetSlotWaiting(SlotIndex slot);
    void AddSlotBytes(SlotIndex slot, std::int64_t count);
    void SetSlotDrawing(SlotIndex slot);
    void SetSlotJpegProgress(SlotIndex slot, int percent);
    void SetSlotFormatting();
    void SetFormatProgress(int percent);
    void SetSlotIdle(SlotIndex slot);
    void ShowSlotStatus();

    // These do not.
    void SetSlotLoadLength(SlotIndex slot, std::int64_t total);
    void SetSlotLoadDone(SlotIndex slot, std::int64_t count);

    bool AnyImageSlotActive() const;

private:
    template <class Change>
    void changeAndShow(SlotIndex slot, Change change);
    std::string compose() const;

    mutable std::mutex statusMutex;
    std::vector<SlotProgress> slots_;
};

}  // namespace browser
