#pragma once

#include <cstdint>
#include <type_traits>

namespace RuvoUtility {

class EnumExtensions {
 public:
  EnumExtensions() = delete;

  // The enumeration value's underlying integer. Any other type is refused when compiling.
  template <class T>
  static int32_t ToInt(T soure) {
    static_assert(std::is_enum_v<T>, "T must be an enumerated type");
    return static_cast<int32_t>(soure);
  }
};

}  // namespace RuvoUtility
