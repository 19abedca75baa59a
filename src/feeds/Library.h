#pragma once

// Namespace of the feeds library.
namespace feeds {
} // namespace feeds
