// The background picture of Home (slot "home"), behind the whole view: the picture scaled to
// cover it, under a translucent veil that keeps the cards readable; not printed.
import { useEffect, useState } from "react";
import { assetUrl, BACKGROUNDS_CHANGED, backgroundsVersion, getBackgrounds } from "../api";

export function HomeBackground() {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    const read = () =>
      getBackgrounds()
        .then((slots) => {
          const path = slots?.home;
          if (live) setUrl(path ? `${assetUrl(path)}?v=${backgroundsVersion()}` : null);
        })
        .catch(() => live && setUrl(null));
    void read();
    window.addEventListener(BACKGROUNDS_CHANGED, read);
    return () => {
      live = false;
      window.removeEventListener(BACKGROUNDS_CHANGED, read);
    };
  }, []);
  if (!url) return null;
  return (
    <div aria-hidden className="absolute inset-0 bg-cover bg-center bg-no-repeat print:hidden" style={{ backgroundImage: `url("${url}")` }} data-testid="home-background">
      <div className="absolute inset-0 bg-white/55 dark:bg-slate-900/60" />
    </div>
  );
}
