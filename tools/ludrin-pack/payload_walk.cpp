/*
 * Turns the container walk's store errors into std::runtime_error messages that begin with the
 * payload's `source`. It also enforces the minimum count of stored files and gives damage found in
 * one record the same wording. Each function either returns or throws; none keeps any state.
 */
#include "payload_walk.hpp"

#include "store/payload_slots.hpp"

#include <stdexcept>
#include <string>

namespace ludrin::pack {

// Catch clauses are tried from top to bottom and the first that matches wins, so the most specific
// error is listed first.
store::ContainerView WalkPayload(const PayloadInput& input) {
    try {
        return store::WalkContainer(input.container);
    } catch (const store::ERecordCutShort& error) {
        throw std::runtime_error(input.source + ": " +
                                 store::RecordError(error.Slot, error.Offset, error.what()).what());
    } catch (const store::EReadError&) {
        throw std::runtime_error(input.source + ": too short for a container header (" +
                                 std::to_string(input.container.size()) + " bytes)");
    } catch (const store::EStoreError& error) {
        throw std::runtime_error(input.source + ": " + error.what());
    }
}

// Only a count below kPayloadSlotCount is refused; extra records pass.
void RequireAllSlots(const store::ContainerView& view) {
    if (view.records.size() < store::kPayloadSlotCount) {
        throw std::runtime_error("the installer needs " + std::to_string(store::kPayloadSlotCount) +
                                 " stored files, this payload has " +
                                 std::to_string(view.records.size()));
    }
}

// Always throws, with the slot number and the record's offset in the container.
void RecordDamaged(const PayloadInput& input, std::size_t slot, const store::RecordView& record,
                   const store::EStoreError& error) {
    throw std::runtime_error(input.source + ": stored file " + std::to_string(slot) +
                             " at offset " + std::to_string(record.offset) + ": " + error.what());
}

} // namespace ludrin::pack
