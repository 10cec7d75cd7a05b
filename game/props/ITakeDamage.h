#pragma once
// What traps and bullets hurt: a component that takes damage implements this as well.
namespace game {

class ITakeDamage {
public:
    virtual void TakeDamage() = 0;

protected:
    ~ITakeDamage() = default;
};

}  // namespace game
