// The desktop smoke test's page: the app as it starts (src/main.tsx), then desktopRun.ts drives
// it the way a user does and leaves its findings in a note.
import "../src/main";
import { runDesktopSmoke } from "./desktopRun";

void runDesktopSmoke();
