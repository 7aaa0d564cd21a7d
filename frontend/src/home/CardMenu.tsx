// A card's menu of actions. It stands fixed to the window beside the card's "More actions"
// button, below it or, where the window lacks room, above it and moved in from the edge, so the
// list's scrolling area never cuts it off; it follows the button in the page's order, so Tab
// goes from the button into the menu. It closes when the list scrolls under it.
import { useRef, type ReactNode, type RefObject } from "react";
import { usePlacedMenu } from "../shell/usePlacedMenu";

export function CardMenu({ button, onDismiss, children }: { button: RefObject<HTMLElement>; onDismiss: () => void; children: ReactNode }) {
  const menu = useRef<HTMLDivElement>(null);
  usePlacedMenu(
    menu,
    () => {
      const box = button.current?.getBoundingClientRect();
      return box ? { kind: "button", box } : null;
    },
    onDismiss,
  );
  return (
    <div
      ref={menu}
      role="menu"
      onClick={(event) => event.stopPropagation()}
      className="fixed z-50 w-44 rounded-xl border border-slate-200 bg-white py-1 text-sm shadow-xl dark:border-slate-700 dark:bg-slate-900"
      data-testid="card-menu"
    >
      {children}
    </div>
  );
}
