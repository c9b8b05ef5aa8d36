// Must not compile: ToInt accepts enumerations only.
#include "framework/ecs/enum_extensions.h"

int main() {
  return RuvoUtility::EnumExtensions::ToInt(5);
}
