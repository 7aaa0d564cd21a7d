/** One entry of a card or context menu; a click on it does not reach the card below. */
export function MenuItem({
  children,
  onClick,
  icon,
  danger,
  submenuOpen,
}: {
  children: React.ReactNode;
  onClick: () => void;
  icon?: React.ReactNode;
  danger?: boolean;
  /** For an entry that opens a submenu: whether it is open. */
  submenuOpen?: boolean;
}) {
  return (
    <button
      type="button"
      role="menuitem"
      aria-haspopup={submenuOpen === undefined ? undefined : "menu"}
      aria-expanded={submenuOpen}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
      className={`flex w-full items-center gap-2 px-3 py-1.5 text-left ${
        danger ? "text-red-600 hover:bg-red-50 dark:text-red-400 dark:hover:bg-red-950/50" : "text-slate-700 hover:bg-slate-100 dark:text-slate-200 dark:hover:bg-slate-800"
      }`}
    >
      {icon}
      {children}
    </button>
  );
}
