// SPDX-License-Identifier: GPL-3.0-or-later
// An open failure's cause by name, so that a failed expectation says which it was.
#pragma once

#include "port/serial_port.h"

namespace tavik::testing {

inline const char* CauseName(OpenCause cause) {
  switch (cause) {
    case OpenCause::kNoPermission:
      return "no permission";
    case OpenCause::kHeld:
      return "held";
    case OpenCause::kNotPresent:
      return "not present";
    case OpenCause::kNotSerial:
      return "not serial";
    case OpenCause::kNameTooLong:
      return "name too long";
    case OpenCause::kBadLockFile:
      return "bad lock file";
    case OpenCause::kBadNetworkName:
      return "bad network name";
    case OpenCause::kNameNotResolved:
      return "name not resolved";
    case OpenCause::kRefused:
      return "refused";
    case OpenCause::kNoRoute:
      return "no route";
    case OpenCause::kTimedOut:
      return "timed out";
    case OpenCause::kClosedByServer:
      return "closed by server";
    case OpenCause::kServerBusy:
      return "server busy";
    case OpenCause::kNotComPortServer:
      return "not a COM port server";
    case OpenCause::kCancelled:
      return "cancelled";
    case OpenCause::kOther:
      return "other";
  }
  return "?";
}

}  // namespace tavik::testing
