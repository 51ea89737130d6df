// Pictures behind handles.  A handle carries its slot and the slot's generation, so a
// handle kept after destroyPicture is refused even once the slot holds a new picture.
#include <cstdint>
#include <new>
#include <vector>

#include "pictures/picture_data.h"
#include "pictures/picture_store.h"
#include "pixel_rules.h"
#include "platform.h"

namespace platform {
namespace {

// Holds every picture's pixels in one table of slots and, beside them, the stretches of each row
// that are free of the key colour. A new picture starts as all key colour with no stretches; a
// writer takes a view, changes the pixels through it and then calls pictureChanged, because
// nothing else here rebuilds the stretches. Handles are resolved by slotOf, so a stale one ends as
// an empty view, a null pointer or a call without effect. The table and the list of free slots are
// shared by all calls and have no lock.
constexpr int slotBits = 20;
constexpr std::uint32_t slotMask = (std::uint32_t{1} << slotBits) - 1;
constexpr std::uint32_t generationMask = (std::uint32_t{1} << (32 - slotBits)) - 1;
constexpr std::size_t maxSlots = slotMask;  // slot numbers start at 1; 0 is the null picture
constexpr int maxSide = 1 << 15;
constexpr std::int64_t maxPixels = std::int64_t{1} << 26;

// Slots are reused but never removed, so the generation outlives the pictures that pass through.
struct Slot {
    std::uint32_t generation = 0;
    bool live = false;
    PictureData data;
};

std::vector<Slot> slots;
// Holds indices from 0, not the slot numbers from 1 that handles carry.
std::vector<std::uint32_t> freeSlots;

Picture handleOf(std::size_t index) {
    const auto slotNumber = static_cast<std::uint32_t>(index + 1);
    // Index 4 at generation 3 gives 0x300005.
    return Picture{(slots[index].generation << slotBits) | slotNumber};
}

// The pointer goes into the table, so it holds only until createPicture adds a slot.
Slot* slotOf(Picture picture) {
    const std::uint32_t slotNumber = picture.handle & slotMask;
    if (slotNumber == 0 || slotNumber > slots.size()) return nullptr;
    Slot& slot = slots[slotNumber - 1];
    // A freed slot already has its next generation, so the live flag is needed as well as the
    // comparison.
    if (!slot.live || slot.generation != (picture.handle >> slotBits)) return nullptr;
    return &slot;
}

// Rebuilds all rows from the top. With K for key pixels, a first row K K a b K c yields the runs
// 2..4 and 5..6, and rowRunStart begins 0, 2.
void findOpaqueRuns(PictureData& data, KeyFreeRows keyFree) {
    data.runs.clear();
    data.rowRunStart.assign(static_cast<std::size_t>(data.height) + 1, 0);
    const auto width = static_cast<std::size_t>(data.width);
    for (int row = 0; row < data.height; ++row) {
        const std::uint32_t* pixels = data.pixels.data() + static_cast<std::size_t>(row) * width;
        bool anyKey = false;
        // The default range 0..0 contains no row, so every row is then scanned.
        if (row < keyFree.begin || row >= keyFree.end) {
            // Most rows of a loaded picture hold no key pixel; a branch-free pass finds them.
            std::uint32_t keys = 0;
            for (int column = 0; column < data.width; ++column)
                keys += pixels::isKey(pixels[column]) ? 1u : 0u;
            anyKey = keys != 0;
        }
        int column = anyKey ? 0 : data.width;
        if (!anyKey) data.runs.push_back(OpaqueRun{0, data.width});
        while (column < data.width) {
            while (column < data.width && pixels::isKey(pixels[column]))
                ++column;
            const int begin = column;
            while (column < data.width && !pixels::isKey(pixels[column]))
                ++column;
            // A row that ends in key pixels leaves begin at the width, which must not become an
            // empty run.
            if (column > begin) data.runs.push_back(OpaqueRun{begin, column});
        }
        data.rowRunStart[static_cast<std::size_t>(row) + 1] =
            static_cast<std::uint32_t>(data.runs.size());
    }
}

}  // namespace

const PictureData* livePicture(Picture picture) {
    const Slot* slot = slotOf(picture);
    return slot ? &slot->data : nullptr;
}

PictureView pictureView(Picture picture) {
    Slot* slot = slotOf(picture);
    if (!slot) return {};
    return PictureView{slot->data.width, slot->data.height, slot->data.pixels};
}

void pictureChanged(Picture picture) {
    pictureChanged(picture, KeyFreeRows{});
}

void pictureChanged(Picture picture, KeyFreeRows keyFreeRows) {
    Slot* slot = slotOf(picture);
    if (!slot) return;
    try {
        findOpaqueRuns(slot->data, keyFreeRows);
    } catch (const std::bad_alloc&) {
        // Without its runs the picture draws nothing rather than stale pixels.
        slot->data.runs.clear();
        // Keeping the size means no new memory is needed here, and equal starts make every row
        // empty.
        slot->data.rowRunStart.assign(slot->data.rowRunStart.size(), 0);
    }
}

}  // namespace platform

using platform::PictureData;

Picture createPicture(int width, int height) {
    using namespace platform;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return {};
    if (std::int64_t{width} * height > maxPixels) return {};
    try {
        // The picture is built in full before a slot is taken, so running out of memory here
        // leaves the table untouched.
        PictureData data;
        data.width = width;
        data.height = height;
        data.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                           opaqueKeyColour);
        data.rowRunStart.assign(static_cast<std::size_t>(height) + 1, 0);  // all key colour
        std::size_t index = 0;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            if (slots.size() >= maxSlots) return {};
            freeSlots.reserve(slots.size() + 1);  // so that destroying can never fail
            slots.emplace_back();
            index = slots.size() - 1;
        }
        Slot& slot = slots[index];
        slot.live = true;
        slot.data = std::move(data);
        return handleOf(index);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void destroyPicture(Picture picture) {
    using namespace platform;
    Slot* slot = slotOf(picture);
    if (!slot) return;
    slot->live = false;
    // The mask wraps 4095 to 0, keeping the value within the 12 bits that slotOf compares.
    slot->generation = (slot->generation + 1) & generationMask;
    slot->data = PictureData{};
    freeSlots.push_back(static_cast<std::uint32_t>(slot - slots.data()));
}
