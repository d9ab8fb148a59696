#include "notifier.h"

namespace vantrel {

Notifier::~Notifier() = default;

} // namespace vantrel
