/*
 * Fills a table with the identity order, then hands it out by a counter that take only ever
 * raises.
 */
#include "image/IndexPool.h"

IndexPool::IndexPool(int32_t capacity_) : capacity(capacity_ < 0 ? 0 : capacity_) {
    order = new int32_t[capacity > 0 ? capacity : 1];
    for (int32_t i = 0; i < capacity; ++i) {
        order[i] = i;
    }
}

IndexPool::~IndexPool() {
    delete[] order;
}

int32_t IndexPool::take() {
    if (taken >= capacity) {
        return -1;
    }
    return order[taken++];
}
