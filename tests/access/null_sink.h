// A structured stream that drops everything.
#pragma once

#include "access/sgml/structured.h"

namespace www {

class NullSink : public HTStructured {
public:
    std::string_view className() const override { return "null"; }
    void free() override {}
    void abort() override {}
    void write(std::string_view) override {}
    void start_element(Element, const Attributes&) override {}
    void end_element(Element) override {}
    void put_entity(int) override {}
};

}  // namespace www
