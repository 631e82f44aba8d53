// The live settings and viewer table. The main thread changes them while loads read them; any thread may call.
#pragma once

#include <mutex>
#include <type_traits>

#include "browser/config/settings.h"
#include "browser/config/viewer_table.h"

namespace browser {

class Configuration {
public:
    template <class Value>
    Value get(Value IniSettings::*field) const {
        const std::scoped_lock lock(mutex_);
        return settings_.*field;
    }

    template <class Value>
    void set(Value IniSettings::*field, std::type_identity_t<Value> value) {
        const std::scoped_lock lock(mutex_);
        settings_.*field = std::move(value);
    }

    // Returns the new state.
    bool toggle(bool IniSettings::*flag) {
        const std::scoped_lock lock(mutex_);
        return settings_.*flag = !(settings_.*flag);
    }

    IniSettings settings() const {
        const std::scoped_lock lock(mutex_);
        return settings_;
    }

    void setSettings(IniSettings settings) {
        const std::scoped_lock lock(mutex_);
        settings_ = std::move(settings);
    }

    ViewerTable viewerTable() const {
        const std::scoped_lock lock(mutex_);
        return viewerTable_;
    }

    void setViewerTable(ViewerTable viewerTable) {
        const std::scoped_lock lock(mutex_);
        viewerTable_ = std::move(viewerTable);
    }

private:
    mutable std::mutex mutex_;
    IniSettings settings_;
    ViewerTable viewerTable_;
};

}  // namespace browser
