#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

// A panel drawn over every screen (the settings) that Esc or a pad's B closes before the screen
// under it hears the key. The menu and the round ask backOut() first; it is true when the open
// panel took the key.
class BackOutPanel : public engine::Component {
public:
    static bool backOut();
    static BackOutPanel* open();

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
