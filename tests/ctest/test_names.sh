#!/usr/bin/env bash
# The test names ctest shows must say what a case is and be the same on every run: none may carry
# a printed parameter value (gtest prints an unnamed struct as its bytes, addresses included).
# Usage: test_names.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: test_names.sh BUILD_DIR}
names=$(ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "FAIL: ctest -N listed no tests" >&2; exit 1; }
valued=$(grep -E 'GetParam\(\)|TypeParam|byte object' <<<"$names" || true)
if [ -n "$valued" ]; then
  echo "FAIL: test names with parameter values (gtest_discover_tests needs NO_PRETTY_VALUES):" >&2
  echo "$valued" >&2
  exit 1
fi
echo "test names: $(wc -l <<<"$names") names, none with a parameter value"
