/*
 * Keeps one ordered log of component hooks for a test to check. Each component appends its label
 * and the hook's name to a list owned by the test, which then compares all lines, those of one
 * hook, or a single exact line. The list is held by raw pointer, so it must outlive every
 * component that may still log, teardown included. A copied component goes on writing to the same
 * list under the same label until it is relabelled.
 */
#pragma once
// Test fixture: a component that writes every hook it receives into a shared journal, as
// "name:Hook", so tests can assert on order.
#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace enginetest {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* hook) { lines.push_back(who + ":" + hook); }
    // Lines of one kind of hook only, e.g. Only("Update").
    std::vector<std::string> Only(const std::string& hook) const {
        // The colon right before the suffix is what keeps Only("Update") from also taking
        // "a:FixedUpdate" or "a:LateUpdate". The strict size test comes first, so the index of
        // that colon cannot wrap below zero.
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.size() > hook.size() &&
                l.compare(l.size() - hook.size(), hook.size(), hook) == 0 &&
                l[l.size() - hook.size() - 1] == ':')
                out.push_back(l);
        return out;
    }
    bool Has(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    void Clear() { lines.clear(); }
};

class Recorder : public engine::Component {
public:
    Recorder(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}
    Recorder(const Recorder&) = default;

    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override {
        Log("Update");
        // Runs after the line is logged, so whatever the callback causes appears later in the
        // journal. An empty std::function would throw when called, hence the test.
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }

    std::function<void(Recorder&)> onUpdate;
    const std::string& label() const { return label_; }
    void SetLabel(std::string l) { label_ = std::move(l); }

private:
    void Log(const char* hook) { journal_->Add(label_, hook); }
    Journal* journal_;
    std::string label_;
};

}  // namespace enginetest
