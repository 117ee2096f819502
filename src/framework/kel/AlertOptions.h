#pragma once
// How the alert box shows an alert, named at each call so that a reader sees it without opening
// the signature.

namespace framework {

// The box's close button.
enum class Close { Shown, Hidden };
// A modal alert dims the screen behind it and takes every touch until it closes.
enum class Modal { Yes, No };
// Now (over the alert that shows, if any), or queued until the box is hidden.
enum class Show { Now, Queued };

}  // namespace framework
