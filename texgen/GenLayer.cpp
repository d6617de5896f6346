#include "texgen/GenLayer.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace {

// Buffers of released layers, kept for the next layers of the same size.
// Pictures are generated one after another with the same layer sizes, and
// memory fresh from the system costs a page fault per page on first use,
// which here costs more than the operations themselves. Holds at most a
// few megabytes; the cache is never destroyed (it stays reachable, so leak
// checkers do not count it) because layers may outlive static destructors.
class BufferCache {
public:
    float* take(size_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < free_.size(); ++i) {
            if (free_[i].count != count) continue;
            float* data = free_[i].data;
            held_ -= count;
            free_[i] = free_.back();
            free_.pop_back();
            return data;
        }
        return nullptr;
    }

    bool keep(float* data, size_t count) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (held_ + count > limitValues) return false;
        free_.push_back({data, count});
        held_ += count;
        return true;
    }

private:
    static constexpr size_t limitValues = 2u << 20;  // 8 MB of floats

    struct Buffer {
        float* data;
        size_t count;
    };
    std::mutex mutex_;
    std::vector<Buffer> free_;
    size_t held_ = 0;
};

BufferCache& bufferCache() {
    static BufferCache* cache = new BufferCache;
    return *cache;
}

}  // namespace

GenLayer::GenLayer(int32_t width, int32_t height) : width(width), height(height) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    data = bufferCache().take(count);
    if (!data) data = new float[count];
}

void GenLayer::release() {
    if (!data) return;
    if (!bufferCache().keep(data, static_cast<size_t>(width) * static_cast<size_t>(height))) delete[] data;
    data = nullptr;
    width = 0;
    height = 0;
}
