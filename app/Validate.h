#pragma once
// `snaprope validate`: loads every scene file (listed or not), every prefab (subfolders too)
// and every animation controller under the assets folder, checks every reference, prints
// each problem and returns non-zero if there was any.

namespace snaprope {
int RunValidate(int argc, char** argv);
}
