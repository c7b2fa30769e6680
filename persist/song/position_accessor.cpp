#include "persist/song/position_accessor.h"

#include "host/host_services.h"

PositionAccessor::PositionAccessor() noexcept {
    std::uint32_t record = 0;
    if (ReadHostWord(kPositionRecordPointer, record)) {
        fixedPlace_ = record + kPositionOffset;
        fixedPlaceKnown_ = true;
    }
}

std::int32_t PositionAccessor::Get() const noexcept {
    if (services_) return services_->GetPosition();
    std::uint32_t word = 0;
    if (fixedPlaceKnown_) ReadHostWord(fixedPlace_, word);
    return static_cast<std::int32_t>(word);
}

bool PositionAccessor::Set(std::int32_t position) noexcept {
    if (services_) {
        services_->SetPosition(position);
        return true;
    }
    return fixedPlaceKnown_ && WriteHostWord(fixedPlace_, static_cast<std::uint32_t>(position));
}
