#pragma once
// Small self-contained menu widgets: the rate-me popup and the rate button (both lead to the
// store page), the privacy-policy button, the sound toggle, and the two level pickers.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace game {

// Five stars: any pick thanks the player and stores "Rated" for good; four or five also open
// the store page. The popup closes half a second later.
class RatingPopup : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    std::vector<engine::Ref<engine::GameObject>> stars;  // highlights, first star first
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Image> imageRateMe;
    engine::Ref<engine::Image> imageThank;

    void OnClickStar(int _id);

private:
    void HidePopup();
};

// One of the popup's five star buttons: a click is the popup's OnClickStar with this star's
// number (a button's binding carries no argument).
class RatingStar : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<RatingPopup> popup;
    int id = 1;  // 1 to 5

    void OnClick();
};

class RateButton : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    void OnClick();
};

class PolicyButton : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);
    void OnClick();
};

// The stored "Mute" setting shown on start; each change sets the global volume and stores it.
class ToogleSound : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::Toggle> toggleOff;

    void Start() override;
    // `_val` true means sound on.
    void OnToogleChange(bool _val);
    // What `toggleOff` raises: its state, true meaning sound off; passed on turned round.
    void OnToggleOffChange(bool _off);
};

// Test picker: six levels and six rounds, after the placeholder the lists already hold. Only
// the levels whose scene ships are offered (from level 1 up to the first that has none).
class SelectLevel : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::Dropdown> dropdownLevel;
    engine::Ref<engine::Dropdown> dropdownLoop;

    void Start() override;
    void OnDropDownLevelSelect(int _index);
    void OnDropDownLoopSelect(int _index);
};

// Test picker over every level (a blank option first); the round list is scene data.
class DropDownLevel : public engine::Component {
public:
    static void DeclareType(engine::ComponentType& t);

    engine::Ref<engine::Dropdown> mDropdownLevel;
    engine::Ref<engine::Dropdown> mDropdownRound;

    void Start() override;
    void OnClickOpLevel(int _index);
    void OnClickOpRound(int _index);
};

}  // namespace game
