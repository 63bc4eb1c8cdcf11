#pragma once
// Completion callback of a request: the success flag and the response record (a BaseResponse or a type
// derived from it), which the callee may take apart.
#include <functional>

template <class U>
using RequestComplete = std::function<void(bool success, U& response)>;
