// SPDX-License-Identifier: GPL-3.0-or-later
// The application object the program has. Its event loop is not running during an exchange, and
// the tests that include this do not run it either.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace tavik::testing {

class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QCoreApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[16] = "tavik_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
};

inline const auto* const kQtApplication = ::testing::AddGlobalTestEnvironment(new QtApplication);

}  // namespace tavik::testing
