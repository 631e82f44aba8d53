// A front end whose pages go nowhere, for the targets that write pages.
#pragma once

#include "access/library.h"
#include "tests/access/null_sink.h"
#include "tests/access/silent_front_end.h"

namespace www {

class NullPageFrontEnd : public SilentFrontEnd {
public:
    NullPageFrontEnd() { HTLibInit(); }
    std::shared_ptr<HTStructured> HTML_new(HTRequest&, Atom, Atom, StreamPtr) override {
        return std::make_shared<NullSink>();
    }
};

}  // namespace www
