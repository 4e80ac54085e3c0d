// Polls of the message queue for a key press (keyboard interruption of long computations) and
// delays.
#pragma once

namespace platform {
class Window;
}

// Removes the calling thread's next message; true when it was a key-down, after every message up
// to and including the key-up has been removed as well.
bool WinKbHit();
// As WinKbHit for the messages of one window; false for a null window.
bool WinKbHit(platform::Window* window);
// The poll of a synchronous loop that the window serves afterwards: takes only the window's key
// messages (paint, close and mouse messages stay queued); true when a key-down was taken, with
// the key messages up to its key-up. False for a null window.
bool WinKbHitKeysOnly(platform::Window* window);
// Removes the window's next keyboard message; true when one was removed or GLOBALKBHIT was set
// (which it clears). False for a null window.
bool NewWinKbHit(platform::Window* window);
// As WinKbHit, storing the typed character (signed 8-bit value widened) in *ch.
bool WinKbHitChar(int* ch);
// Key presses that the calling thread's key polls above have taken so far: a command compares
// the count before and after its work to tell whether a key stopped it.
int KeyPressesTaken();
// The character typed with the window's next message when that is a key-down, else -1; the
// character is written as "%d" at (5, 5) of the client area.
int GetKbChar(platform::Window* window);
// Waits up to seconds; true as soon as a key-down heads the window's queue (left in the queue).
bool InterruptableDelay(platform::Window* window, float seconds);
// Waits until the clock has advanced by seconds x 1000 ms (truncated); processes no messages.
void DelaySecs(float seconds);
