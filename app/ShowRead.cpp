/*
 * Reads a show file on a worker thread, or in take() on the caller's when no thread could be
 * started. The worker writes straight into this object, so both take() and the destructor join it
 * first.
 */
#include "app/ShowRead.h"

#include <signal.h>

#include "show/ShowFile.h"

ShowRead::ShowRead(std::string path) : path_(std::move(path)) {
    // Signals stay with the main thread.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    running_ = pthread_create(&worker_, nullptr, &ShowRead::work, this) == 0;
    // The worker inherited the full mask when it was created; only the calling thread gets its old
    // one back.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

ShowRead::~ShowRead() {
    if (running_) pthread_join(worker_, nullptr);
}

void* ShowRead::work(void* self) {
    auto* read = static_cast<ShowRead*>(self);
    read->read();
    read->finished_ = true;
    return nullptr;
}

void ShowRead::read() {
    auto model = std::make_shared<ShowModel>();
    if (loadShowFile(path_, *model, &error_)) model_ = std::move(model);
    else failedIncludes_ = std::move(model->includes);
    done_ = true;
}

std::shared_ptr<ShowModel> ShowRead::take(std::string& error) {
    if (running_) {
        pthread_join(worker_, nullptr);
        running_ = false;
    }
    if (!done_) read();
    error = error_;
    return std::move(model_);
}
