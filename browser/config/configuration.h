// The live settings and viewer table. The main thread changes them while loads read them; any thread may call.
#pragma once

#include <type_traits>
#include <utility>

#include "browser/config/settings.h"
#include "browser/config/viewer_table.h"
#include "platform/kernel/guarded.h"

namespace browser {

class Configuration {
public:
    template <class Value>
    Value get(Value IniSettings::*field) const {
        return live_.lock()->settings.*field;
    }

    template <class Value>
    void set(Value IniSettings::*field, std::type_identity_t<Value> value) {
        live_.lock()->settings.*field = std::move(value);
    }

    // Returns the new state.
    bool toggle(bool IniSettings::*flag) {
        const auto live = live_.lock();
        return live->settings.*flag = !(live->settings.*flag);
    }

    IniSettings settings() const { return live_.lock()->settings; }
    void setSettings(IniSettings settings) { live_.lock()->settings = std::move(settings); }
    ViewerTable viewerTable() const { return live_.lock()->viewerTable; }
    void setViewerTable(ViewerTable viewerTable) { live_.lock()->viewerTable = std::move(viewerTable); }

private:
    struct Live {
        IniSettings settings;
        ViewerTable viewerTable;
    };

    mutable kernel::Guarded<Live> live_;
};

}  // namespace browser
