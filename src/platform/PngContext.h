// What the PNG reader and writer share: an owned libspng context, and the text of
// a libspng error code.
#pragma once

#include <spng.h>

#include <memory>
#include <new>
#include <string>

namespace tesselvar::png {

struct ContextFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

inline Context NewContext(int flags)
{
    Context ctx(spng_ctx_new(flags));
    if (!ctx)
        throw std::bad_alloc();
    return ctx;
}

// What is wrong, in plain words, for a libspng error code of a damaged or unusual file.
std::string ProblemText(int code);

}  // namespace tesselvar::png
