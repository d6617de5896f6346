#pragma once
// Hands out indices 0, 1, ..., capacity - 1 once each, in order.
#include <cstdint>

class IndexPool {
public:
    explicit IndexPool(int32_t capacity);
    virtual ~IndexPool();
    IndexPool(const IndexPool&) = delete;
    IndexPool& operator=(const IndexPool&) = delete;

    virtual void bind(int32_t index) = 0;
    // The next index, or -1 when all have been handed out.
    int32_t take();

    int32_t taken = 0;
    int32_t capacity;
    int32_t* order;
};
