/*
 * Keeps the chosen index valid as picks arrive and the options change. Both value setters go
 * through Set, which clamps before comparing, so an out-of-range pick that lands on the current
 * index raises nothing.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

namespace engine {

int Dropdown::Clamp(int index) const {
    // With no options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (options_.empty()) return 0;
    return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::Set(int index, bool notify) {
    index = Clamp(index);
    if (index == value_) return;
    value_ = index;
    if (notify) onValueChanged_.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    options_ = std::move(options);
    // A shorter list pulls the index back: 4 with three new options becomes 2.
    value_ = Clamp(value_);
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    expanded_ = false;
}

std::string Dropdown::captionText() const {
    return options_.empty() ? std::string{} : options_[static_cast<std::size_t>(value_)];
}

void Dropdown::Show() {
    if (IsInteractable()) expanded_ = true;
}

void Dropdown::OnPointerClick(const PointerData& /*data*/) {
    if (!IsInteractable()) return;
    expanded_ = !expanded_;
}

}  // namespace engine
