#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <functional>

namespace game {

// A panel drawn over every screen (the settings) that Esc or a pad's B closes before the screen
// under it hears the key. The menu and the round ask backOut() first; it is true when the open
// panel took the key.
class BackOutPanel : public engine::Component {
public:
    static bool backOut();
    static BackOutPanel* open();

    // A screen that cannot be a BackOutPanel (its component has another base) adds a closer: it
    // closes what the screen has open and says so, or says false when nothing is. Closers are
    // asked after the open panel, the latest added first, and only while `owner` lives.
    static void addCloser(engine::Component& owner, std::function<bool()> close);

protected:
    // Called by the panel as it opens and closes.
    void opened();
    void closed();
    // Closes the panel or its innermost step; true when the key was used.
    virtual bool back() = 0;
    // Whether the panel is on screen now.
    virtual bool showing() const;

private:
    static engine::Ref<BackOutPanel>& current();
};

} // namespace game
