#pragma once
// A registration the SOAP registries refuse (a name registered twice, a step for an interface
// or class that was never registered), or a lookup that cannot be answered unambiguously.

#include <stdexcept>
#include <string>

namespace soap {

class RegistryError : public std::logic_error
{
public:
    explicit RegistryError(const std::string& message) : std::logic_error(message) {}
};

} // namespace soap
