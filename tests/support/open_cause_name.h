// SPDX-License-Identifier: GPL-3.0-or-later
// An open failure's cause by name, so that a failed expectation says which it was.
#pragma once

#include "port/serial_port.h"

namespace tavik::testing {

inline const char* CauseName(OpenCause cause) {
  switch (cause) {
    case OpenCause::kNotFound:
      return "not found";
    case OpenCause::kNoAccess:
      return "no access";
    case OpenCause::kBusy:
      return "busy";
    case OpenCause::kRefusedSettings:
      return "refused settings";
    case OpenCause::kConnectionLost:
      return "connection lost";
    case OpenCause::kCancelled:
      return "cancelled";
    case OpenCause::kOther:
      return "other";
  }
  return "?";
}

}  // namespace tavik::testing
