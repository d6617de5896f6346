/*
 * Checks a fixed-capacity table that maps window message numbers to handlers, first by itself and
 * then as the plain and GL window classes fill it. Entries are read by position as well as through
 * lookups, so the tests pin down which slot a handler lands in, not just what a lookup answers.
 * The later tests compare the two classes' handler sets and class descriptions, then register the
 * GL class with the window system and watch its name become taken and free again.
 */
#include <gtest/gtest.h>

#include "platform/GLWindowClass.h"
#include "platform/MessageTable.h"
#include "platform/WindowClass.h"
#include "platform/WindowProc.h"

namespace {

LRESULT handlerA(HWND, Window*, WPARAM, LPARAM) { return 1; }
LRESULT handlerB(HWND, Window*, WPARAM, LPARAM) { return 2; }

// The result of findHandler can be ignored here because a failed lookup leaves found at the
// nullptr it starts with, so nullptr means no handler.
MessageHandler lookup(const MessageTable& table, uint32_t message) {
    MessageHandler found = nullptr;
    table.findHandler(message, found);
    return found;
}

TEST(MessageTable, SettingAKnownMessageReplacesItsHandlerInPlace) {
    MessageTable table;
    ASSERT_TRUE(table.setHandler(10, handlerA));
    ASSERT_TRUE(table.setHandler(20, handlerA));
    EXPECT_TRUE(table.setHandler(10, handlerB));
    EXPECT_EQ(table.count, 2);
    EXPECT_EQ(table.entries[0].message, 10u);
    EXPECT_EQ(table.entries[0].handler, handlerB);
    EXPECT_EQ(lookup(table, 10), handlerB);
}

TEST(MessageTable, AFullTableRefusesANewMessageButStillReplaces) {
    MessageTable table;
    // Messages 100 to 163 fill the 64 entries.
    for (uint32_t m = 0; m < 64; ++m) ASSERT_TRUE(table.setHandler(100 + m, handlerA));
    ASSERT_EQ(table.count, 64);
    EXPECT_FALSE(table.setHandler(999, handlerB));
    EXPECT_EQ(table.count, 64);
    EXPECT_EQ(lookup(table, 999), nullptr);
    // The refused message must not have overwritten an existing entry with handlerB on its way
    // out.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(table.entries[i].handler, handlerA) << i;

    EXPECT_TRUE(table.setHandler(163, handlerB));  // the last of the 64
    EXPECT_EQ(lookup(table, 163), handlerB);
    EXPECT_EQ(table.count, 64);
}

TEST(MessageTable, ANullEntryIsSkippedByLookupsAndReusedFirst) {
    MessageTable table;
    table.setHandler(10, handlerA);
    table.setHandler(20, handlerA);
    table.setHandler(30, handlerA);
    table.setHandler(20, nullptr);  // empties position 1

    MessageHandler untouched = handlerB;
    EXPECT_FALSE(table.findHandler(20, untouched));
    EXPECT_EQ(untouched, handlerB) << "a failed lookup leaves the out parameter alone";

    // A new message takes the empty slot, whatever it carried.
    EXPECT_TRUE(table.setHandler(40, handlerB));
    // Still 3, because message 40 went into position 1 instead of becoming a fourth entry.
    // Emptying an entry does not shrink the count or move the later ones down.
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.entries[1].message, 40u);
    EXPECT_EQ(lookup(table, 40), handlerB);
}

TEST(MessageTable, AnEmptyEntryBeforeTheSameMessageIsTakenAndTheLaterEntryStays) {
    MessageTable table;
    table.setHandler(10, handlerA);
    table.setHandler(30, handlerA);
    table.setHandler(10, nullptr);  // position 0 empty, message 30 at position 1

    // The scan takes the first entry that is empty or matches, so it stops at position 0 before it
    // reaches message 30 at position 1. Message 30 then sits in both, and lookups answer from the
    // lower position.
    EXPECT_TRUE(table.setHandler(30, handlerB));
    EXPECT_EQ(table.entries[0].message, 30u);
    EXPECT_EQ(table.entries[0].handler, handlerB);
    EXPECT_EQ(table.entries[1].handler, handlerA);
    EXPECT_EQ(lookup(table, 30), handlerB) << "the first entry wins";
}

TEST(MessageTable, ClearForgetsEveryEntry) {
    MessageTable table;
    table.setHandler(10, handlerA);
    table.clear();
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(lookup(table, 10), nullptr);
}

// Works for both window classes because it needs only their table member. A failed ASSERT on the
// count leaves just this helper, so the calling test carries on.
template <typename Class>
void expectBaseHandlerSet(const Class& windowClass) {
    const MessageTable& table = windowClass.table;
    ASSERT_EQ(table.count, 2);
    EXPECT_EQ(table.entries[0].message, static_cast<uint32_t>(WM_DESTROY));
    EXPECT_EQ(table.entries[0].handler, onDestroy);
    EXPECT_EQ(table.entries[1].message, static_cast<uint32_t>(WM_KEYDOWN));
    EXPECT_EQ(table.entries[1].handler, onKeyDown);
}

TEST(WindowClassTable, AFreshClassHoldsExactlyDestroyThenKeyDown) {
    WindowClass plain;
    GLWindowClass gl;
    expectBaseHandlerSet(plain);
    expectBaseHandlerSet(gl);
}

TEST(WindowClassTable, TheGlClassHandlerSetAddsPaintAndEraseBackground) {
    GLWindowClass gl;
    // Two entries come with construction and two more are added by this call, which gives the 4
    // expected below.
    EXPECT_TRUE(gl.registerHandlers());
    ASSERT_EQ(gl.table.count, 4);
    EXPECT_EQ(lookup(gl.table, WM_PAINT), onPaint);
    EXPECT_EQ(lookup(gl.table, WM_ERASEBKGND), onEraseBackground);
    // The handlers are called directly with a null window and object, so their answers must not
    // depend on either. The 1 from the erase handler tells the system that the background has been
    // dealt with.
    EXPECT_EQ(onPaint(nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(onEraseBackground(nullptr, nullptr, 0, 0), 1);

    WindowClass plain;
    // For the plain class the call succeeds but adds nothing: the table still holds the two
    // entries from construction.
    EXPECT_TRUE(plain.registerHandlers());
    expectBaseHandlerSet(plain);
}

TEST(WindowClassTable, ClassDescriptionsDifferOnlyInStyleAndName) {
    WindowClass plain;
    GLWindowClass gl;
    // The description is read from record only after fillClass has run; registering the class is
    // not needed for this comparison.
    plain.fillClass();
    gl.fillClass();
    const WNDCLASSA& a = plain.record->description;
    const WNDCLASSA& b = gl.record->description;
    EXPECT_STREQ(a.lpszClassName, "SWC");
    EXPECT_STREQ(b.lpszClassName, "SWCGL");
    EXPECT_EQ(a.style, 0u);
    EXPECT_EQ(b.style, CS_OWNDC);
    EXPECT_EQ(a.lpfnWndProc, windowProc);
    EXPECT_EQ(b.lpfnWndProc, windowProc);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.hbrBackground), 5u);
    EXPECT_NE(b.hInstance, nullptr);
}

TEST(WindowClassTable, RegistersOnceAndReRegistersAfterUnregistering) {
    GLWindowClass gl;
    gl.registerClass();
    gl.registerClass();
    EXPECT_TRUE(gl.registered);
    // Copied by value so that the description can still be used for direct registrations after the
    // class has been unregistered.
    WNDCLASSA copy = gl.record->description;
    EXPECT_EQ(RegisterClassA(&copy), 0) << "the name is taken while registered";

    gl.unregisterClass();
    EXPECT_FALSE(gl.registered);
    EXPECT_NE(RegisterClassA(&copy), 0) << "unregistering freed the name";
    // Undoes the test's own registration from the line above. Left in place, it would hold the
    // name and the registerClass below could not succeed.
    EXPECT_TRUE(UnregisterClassA("SWCGL", nullptr));
    gl.unregisterClass();  // not registered: nothing happens

    gl.registerClass();
    EXPECT_TRUE(gl.registered);
    EXPECT_EQ(RegisterClassA(&copy), 0) << "registered again";
}

}  // namespace
